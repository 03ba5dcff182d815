# shellcheck shell=bash disable=SC2154,SC2034  # the variables below come from the sourcing script
# Shared by the install tests; sourced after `set -euo pipefail`. The sourcing
# script sets source (the source tree), generator, cxx and flags (compile and
# link flags the library's users need too: the sanitizers). Here: work, the
# test's temporary directory, removed at the end.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/test_script.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_script.sh"

# files_under DIR: the files and links under DIR, relative to it, sorted; the
# CMake package's per-configuration file as OrvaneTargets-CONFIG.cmake.
files_under() {
  (cd "$1" && find . -type f -o -type l) | sed 's|^\./||; s|OrvaneTargets-[a-z]*\.cmake$|OrvaneTargets-CONFIG.cmake|' |
    sort
}
# tree_state DIR: every path under DIR with its type, size and mode, sorted.
tree_state() {
  [ -e "$1" ] || { echo "(absent)"; return; }
  (cd "$1" && find . -printf '%p %y %s %m\n') | sort
}
# same_files EXPECTED DIR WHAT: the files under DIR are exactly EXPECTED.
same_files() {
  diff -u <(sort <<<"$1") <(files_under "$2") || fail "$3: the files differ from the list (- expected, + found)"
}
# no_dangling_links DIR
no_dangling_links() {
  local dangling
  dangling=$(find "$1" -xtype l)
  [ -z "$dangling" ] || fail "dangling links: $dangling"
}

# The build's backend modules, NAME:COMPONENT each ("qt:Qt"), and the cmake
# options that build the same backends again: from the test's environment.
read -ra modules <<<"${ORVANE_MODULES-}"
read -ra backend_options <<<"${ORVANE_BACKEND_OPTIONS-}"
# components: the build's install components, in order.
components() {
  echo Runtime
  local module
  for module in "${modules[@]}"; do echo "${module#*:}"; done
  printf '%s\n' Development Demo
}

# Expected files, relative to the prefix, from the GNU directory names and the
# version: runtime_files, module_files [COMPONENT] (every module's, or that
# component's), development_files, demo_files; component_files COMPONENT. A
# plain install puts the licence and the changelog in the documentation
# directory with Runtime; the Debian packages have their own (deb_test.sh).
runtime_files() {
  printf '%s\n' "$libdir/liborvane.so.${version%%.*}" "$libdir/liborvane.so.$version" \
    "$datadir/doc/Orvane/LICENSE" "$datadir/doc/Orvane/CHANGELOG.md"
}
module_files() {
  local module
  for module in "${modules[@]}"; do
    [ -z "${1-}" ] || [ "${module#*:}" = "$1" ] || continue
    printf '%s\n' "$libdir/orvane/liborvane-${module%%:*}.so.${version%%.*}"
  done
}
component_files() {
  case $1 in
    Runtime) runtime_files ;;
    Development) development_files ;;
    Demo) demo_files ;;
    *) module_files "$1" ;;
  esac
}
development_files() {
  printf '%s\n' "$includedir"/orvane/platform/{classes,clipbrd,dialogs,entry,export,forms,graphics,shellapi,sysutils,timer,win32}.h \
    "$includedir/orvane/view/Orvane.h" "$includedir/orvane/testing.h" "$includedir/orvane/version.h" \
    "$includedir/orvane/orvane.h" \
    "$libdir"/cmake/Orvane/Orvane{Config,ConfigVersion,Targets-CONFIG,Targets}.cmake \
    "$libdir/liborvane.so" "$libdir/liborvane_entry.a" "$libdir"/pkgconfig/orvane{,-entry}.pc
}
demo_files() {
  printf '%s\n' "$bindir/orvane-demo" "$datadir/applications/orvane-demo.desktop" \
    "$datadir/icons/hicolor/scalable/apps/orvane-demo.svg" "$datadir/icons/hicolor/48x48/apps/orvane-demo.png" \
    "$datadir/man/man1/orvane-demo.1.gz"
}

# build_cube_cmake DIR PREFIX LIBDIR [CMAKE_OPTIONS...]: examples/cube through
# find_package(Orvane), which must find the Orvane in LIBDIR/cmake/Orvane.
build_cube_cmake() {
  local dir=$1 prefix=$2 lib=$3
  shift 3
  run "$dir.log" cmake -S "$source/examples/cube" -B "$dir" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" \
    -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
  grep -qx "Orvane_DIR:PATH=$lib/cmake/Orvane" "$dir/CMakeCache.txt" ||
    fail "find_package(Orvane) found another Orvane: $(grep Orvane_DIR "$dir/CMakeCache.txt")"
  run "$dir-build.log" cmake --build "$dir"
}
# build_cube_pkgconfig DIR: examples/cube through pkg-config, as PKG_CONFIG_*
# in the environment say.
build_cube_pkgconfig() {
  mkdir -p "$1"
  run "$1.log" make -C "$1" -f "$source/examples/cube/Makefile" CXX="$cxx" \
    CXXFLAGS="-O0 -Wall -Wextra -Werror $flags" LDFLAGS="$flags"
}

# loads_library_from PROGRAM LIBDIR: the loader takes liborvane from LIBDIR
# (LD_LIBRARY_PATH as in the environment).
loads_library_from() {
  local found major=${version%%.*}
  found=$(ldd "$1" | sed -n "s/^\s*liborvane\.so\.$major => \(\S*\) .*/\1/p")
  [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$2/liborvane.so.$major")" ] ||
    fail "$1 loads liborvane.so.$major from '$found', not from $2"
}

# pixel FILE X Y: "R G B" of a pixel in an xwd dump of a 32-bit TrueColor window.
pixel() {
  local -a h
  # shellcheck disable=SC2207  # numbers only
  h=($(od -An -v -tu4 --endian=big -N100 "$1"))
  ((h[11] == 32 && h[14] == 0xFF0000 && h[16] == 0xFF)) || fail "unexpected visual in $1"
  local -a b
  read -r -a b <<<"$(od -An -v -tu1 -j $((h[0] + h[19] * 12 + $3 * h[12] + $2 * 4)) -N4 "$1")"
  if [ "${h[7]}" -eq 0 ]; then echo "${b[2]} ${b[1]} ${b[0]}"; else echo "${b[1]} ${b[2]} ${b[3]}"; fi
}

# show TITLE_REGEX [BACKGROUND] -- COMMAND...: starts the program, waits for its
# window and, given its background colour, for a frame drawn into it: the
# corner cleared to the background and a red face of the cube in the middle.
# With icon=WxH set, the window's _NET_WM_ICON must be of that size.
# Then the program must still run, and Escape must end it with code 0.
show() {
  local title=$1 background=
  shift
  [ "$1" != -- ] && { background=$1; shift; }
  shift
  "$@" >"$work/program.log" 2>&1 &
  local pid=$!
  local win
  win=$(window "$title") || true
  [ -n "$win" ] || { cat "$work/program.log" >&2; fail "no window titled $title from $*"; }
  if [ -n "$background" ]; then
    local corner='' centre='' width height
    for _ in $(seq 100); do
      if xwd -silent -id "$win" >"$work/window.xwd" 2>/dev/null; then
        read -r width height <<<"$(od -An -v -tu4 --endian=big -j 80 -N8 "$work/window.xwd")"
        corner=$(pixel "$work/window.xwd" 4 4)
        [ "$corner" = "$background" ] && break
      fi
      sleep 0.05
    done
    [ "$corner" = "$background" ] || fail "$*: no frame shown, the corner is ($corner), not ($background)"
    centre=$(pixel "$work/window.xwd" $((width / 2)) $((height / 2)))
    local r g b
    read -r r g b <<<"$centre"
    ((r > 100 && r > 2 * g && r > 2 * b)) || fail "$*: the middle of the first frame is ($centre), not the lit red face"
  fi
  kill -0 "$pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "$* ended by itself"; }
  if [ -n "${icon:-}" ]; then
    local shown
    shown=$(xprop -id "$win" -notype -f _NET_WM_ICON 32c '=$0x$1' _NET_WM_ICON)
    [ "$shown" = "_NET_WM_ICON=$icon" ] || fail "$*: the window's icon is '$shown', not $icon"
  fi
  timeout 5 xdotool windowfocus --sync "$win" || fail "cannot focus the window of $*"
  press "$win" Escape
  wait_exit "$pid" 5000
  [ "$rc" != timeout ] || fail "$* still runs after Escape"
  [ "$rc" -eq 0 ] || { cat "$work/program.log" >&2; fail "$* exited with $rc after Escape"; }
}
# The example clears to red 0x10, green 0x20, blue 0x40.
cube_background="16 32 64"
