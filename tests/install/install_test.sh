#!/usr/bin/env bash
# install_test.sh BUILD SOURCE VERSION BINDIR LIBDIR INCLUDEDIR DATADIR GENERATOR CXX [FLAGS]
# Installs the build into a temporary prefix and uses it the way a program
# outside this tree would: checks the installed files, builds examples/cube
# through the CMake package and through pkg-config, and runs both builds and the
# installed demo from the prefix on the display x-session gives. The GNU
# directory names are the build's own; FLAGS are compile and link flags the
# library needs in its users too (the sanitizers).
set -euo pipefail
build=$1 source=$2 version=$3 bindir=$4 libdir=$5 includedir=$6 datadir=$7 generator=$8 cxx=$9
flags=${10:-}
wait_window="$(cd "$(dirname "$0")/../support" && pwd)/wait-window"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }
# run LOG COMMAND...: quiet unless it fails.
run() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}

step "install into $prefix"
run "$work/install.log" cmake --install "$build" --prefix "$prefix"

step "installed files"
major=${version%%.*}
expected=$(sort <<EOF
$bindir/orvane-demo
$includedir/orvane/platform/classes.h
$includedir/orvane/platform/dialogs.h
$includedir/orvane/platform/entry.h
$includedir/orvane/platform/forms.h
$includedir/orvane/platform/sysutils.h
$includedir/orvane/platform/timer.h
$includedir/orvane/platform/win32.h
$includedir/orvane/view/Orvane.h
$includedir/orvane/version.h
$libdir/cmake/Orvane/OrvaneConfig.cmake
$libdir/cmake/Orvane/OrvaneConfigVersion.cmake
$libdir/cmake/Orvane/OrvaneTargets-CONFIG.cmake
$libdir/cmake/Orvane/OrvaneTargets.cmake
$libdir/liborvane.so
$libdir/liborvane.so.$major
$libdir/liborvane.so.$version
$libdir/liborvane_entry.a
$libdir/pkgconfig/orvane-entry.pc
$libdir/pkgconfig/orvane.pc
$datadir/applications/orvane-demo.desktop
$datadir/icons/hicolor/scalable/apps/orvane-demo.svg
EOF
)
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||; s|OrvaneTargets-[a-z]*\.cmake$|OrvaneTargets-CONFIG.cmake|' | sort)
diff -u <(echo "$expected") <(echo "$actual") || fail "the installed files differ from the list (- expected, + installed)"

lib=$prefix/$libdir
[ "$(readlink "$lib/liborvane.so")" = "liborvane.so.$major" ] || fail "liborvane.so does not point to liborvane.so.$major"
[ "$(readlink "$lib/liborvane.so.$major")" = "liborvane.so.$version" ] || fail "liborvane.so.$major does not point to liborvane.so.$version"
readelf -d "$lib/liborvane.so.$version" | grep -q "Library soname: \[liborvane.so.$major\]" || fail "SONAME is not liborvane.so.$major"
! readelf -d "$lib/liborvane.so.$version" | grep -qE 'RPATH|RUNPATH' || fail "the installed library keeps a run path"
# Nothing installed may lead back into the tree it was built from.
tree_paths=$(grep -rlF "$source" "$lib/cmake" "$lib/pkgconfig" "$prefix/$datadir" || true)
[ -z "$tree_paths" ] || fail "paths of the source or build tree in: $tree_paths"
desktop-file-validate "$prefix/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=orvane-demo' "$prefix/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry does not start orvane-demo"
grep -qx 'Icon=orvane-demo' "$prefix/$datadir/applications/orvane-demo.desktop" || fail "the desktop entry does not name the icon"

step "pkg-config files"
export PKG_CONFIG_PATH=$lib/pkgconfig
[ "$(pkg-config --modversion orvane)" = "$version" ] || fail "orvane.pc has not version $version"
cflags=" $(pkg-config --cflags orvane) "
[[ $cflags == *" -I$prefix/$includedir "* ]] || fail "orvane.pc's Cflags lack -I$prefix/$includedir: $cflags"
libs=" $(pkg-config --libs orvane-entry) "
# The static entry must come before the library whose symbols it needs.
[[ $libs =~ \ -L$lib\ .*-lorvane_entry\ .*-lorvane\ .*-lGLU ]] || fail "orvane-entry.pc's Libs: $libs"

step "build examples/cube through pkg-config"
mkdir "$work/pc"
run "$work/pc.log" make -C "$work/pc" -f "$source/examples/cube/Makefile" CXX="$cxx" CXXFLAGS="-O0 -Wall -Wextra -Werror $flags" LDFLAGS="$flags"

step "build examples/cube through find_package(Orvane)"
run "$work/cmake.log" cmake -S "$source/examples/cube" -B "$work/cm" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF \
  -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
grep -qx "Orvane_DIR:PATH=$lib/cmake/Orvane" "$work/cm/CMakeCache.txt" || fail "find_package(Orvane) found another Orvane: $(grep Orvane_DIR "$work/cm/CMakeCache.txt")"
run "$work/cmake-build.log" cmake --build "$work/cm"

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
# Then the program must still run, and Escape must end it with code 0.
show() {
  local title=$1 background=
  shift
  [ "$1" != -- ] && { background=$1; shift; }
  shift
  "$@" >"$work/program.log" 2>&1 &
  local pid=$!
  local win
  win=$("$wait_window" 10 --onlyvisible --name "$title") || true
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
  timeout 5 xdotool windowfocus --sync "$win" || fail "cannot focus the window of $*"
  xdotool key Escape
  local code=0
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "$* still runs after Escape"; }
  wait "$pid" || code=$?
  [ "$code" -eq 0 ] || { cat "$work/program.log" >&2; fail "$* exited with $code after Escape"; }
}

# loads_installed_library PROGRAM: the loader takes liborvane from the prefix.
loads_installed_library() {
  local found
  found=$(ldd "$1" | sed -n "s/^\s*liborvane\.so\.$major => \(\S*\) .*/\1/p")
  [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$lib/liborvane.so.$major")" ] ||
    fail "$1 loads liborvane.so.$major from '$found', not from $lib"
}

# The example clears to red 0x10, green 0x20, blue 0x40.
step "run the find_package build"
loads_installed_library "$work/cm/orvane-cube"
show '^Orvane cube$' "16 32 64" -- "$work/cm/orvane-cube"
step "run the pkg-config build"
LD_LIBRARY_PATH=$lib loads_installed_library "$work/pc/orvane-cube"
show '^Orvane cube$' "16 32 64" -- env LD_LIBRARY_PATH="$lib" "$work/pc/orvane-cube"
step "run the installed demo"
loads_installed_library "$prefix/$bindir/orvane-demo"
show '^Orvane, OpenGL ' -- "$prefix/$bindir/orvane-demo"

# Packagers stage with DESTDIR: everything lands under it, and the pkg-config
# files name the real prefix.
step "install with DESTDIR"
run "$work/stage.log" env DESTDIR="$work/stage" cmake --install "$build" --prefix /usr
[ "$(ls "$work/stage")" = usr ] || fail "DESTDIR install wrote outside DESTDIR/usr: $(ls "$work/stage")"
grep -qx 'prefix=/usr' "$work/stage/usr/$libdir/pkgconfig/orvane.pc" || fail "the staged orvane.pc does not name the prefix /usr"
echo "install test passed"
