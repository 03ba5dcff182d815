#!/usr/bin/env bash
# qt_module_test.sh DEMO LIBRARY MODULE CHDIR_PRELOAD
# The Qt backend is a module that liborvane loads from beside itself: neither
# the library nor a program on it needs Qt to load; the module exports its
# entry alone; the demo on the Qt backend loads the module that sits beside
# the liborvane it runs on, never one from the current directory (nor from
# the one it moved to, when it found liborvane through a relative path), and
# none that other users may write; and a missing or broken module ends the
# program with one line and exit status 1.
# Which backend runs: ORVANE_PLATFORM if set, else X11 wherever DISPLAY is
# set, else Qt on a Wayland display.
set -euo pipefail
demo=$1 library=$2 module=$3 chdir_preload=$4
work=$(mktemp -d)
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT
module_path=orvane/$(basename "$module")

step "no Qt in what the library and the demo need"
for binary in "$library" "$demo"; do
  qt=$(ldd "$binary" | grep -i 'libQt' || true)
  [ -z "$qt" ] || fail "$binary needs Qt: $qt"
done
grep -q 'libQt6Gui' <<<"$(ldd "$module")" || fail "the module does not link Qt: $(ldd "$module")"
exports=$(nm -D --defined-only "$module" | awk '{print $3}')
[ "$exports" = orvane_qt_backend ] || fail "the module exports other than its entry: $exports"

# A library directory of its own: liborvane copied there, the program run on
# it, from a directory that holds a module at the path the library looks at.
lib=$work/lib
mkdir -p "$lib/orvane" "$work/cwd/orvane"
cp -a "$(dirname "$library")"/liborvane.so* "$lib/"
cp "$module" "$work/cwd/$module_path"
run_demo() { (cd "$work/cwd" && env LD_LIBRARY_PATH="$lib" ORVANE_PLATFORM=qt "$@" "$demo" >"$work/out" 2>"$work/err"); }

step "a missing or broken module: one line naming it, exit 1"
echo "not a shared object" >"$work/text"
# FILE (none: missing) and what the line must say after the module's path.
cases=(
  "|: cannot open shared object file: No such file or directory"
  "$work/text|: .*(invalid ELF header|file too short)"
  "$(ldd "$library" | awk '/libz\.so/ {print $3}')|has no orvane_qt_backend\(\)"
)
for case in "${cases[@]}"; do
  file=${case%%|*} said=${case#*|}
  rm -f "$lib/$module_path"
  [ -z "$file" ] || cp -L "$file" "$lib/$module_path"
  rc=0
  run_demo timeout 10 || rc=$?
  [ "$rc" -eq 1 ] || fail "${file:-no module}: exit status $rc, not 1: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "${file:-no module}: not one line: $(cat "$work/err")"
  grep -qE "^orvane-demo: cannot load the Qt backend: (\S* )?$lib/$module_path ?$said$" "$work/err" ||
    fail "${file:-no module}: the line does not name $lib/$module_path and the fault: $(cat "$work/err")"
done

step "the demo on the Qt backend loads the module beside its liborvane"
cp "$module" "$lib/$module_path"
(cd "$work/cwd" && LD_LIBRARY_PATH="$lib" ORVANE_PLATFORM=qt exec "$demo") >"$work/out" 2>"$work/err" &
pid=$!
pids+=("$pid")
window '^Orvane, OpenGL ' >/dev/null || fail "no demo window: $(cat "$work/err")"
maps=$(grep -oE '/\S*liborvane(-qt)?\.so\S*' "/proc/$pid/maps" | sort -u)
grep -qx "$lib/$module_path" <<<"$maps" || fail "the module beside liborvane is not loaded: $maps"
grep -qx "$(realpath "$lib/liborvane.so.1")" <<<"$maps" || fail "the demo does not run on $lib: $maps"
! grep -q "$work/cwd" <<<"$maps" || fail "the module was loaded from the current directory: $maps"
kill "$pid"
wait_exit "$pid" 5000

step "liborvane found through a relative path, then the program changes directory"
# A module planted at the library's relative path from the new directory must
# not be what loads.
mkdir -p "$work/elsewhere/lib/orvane"
echo "not a shared object" >"$work/elsewhere/lib/$module_path"
touch "$work/elsewhere/lib/liborvane.so.1"
(cd "$work" && LD_LIBRARY_PATH=lib ORVANE_TEST_CHDIR="$work/elsewhere" LD_PRELOAD="$chdir_preload" ORVANE_PLATFORM=qt \
  exec "$demo") >"$work/out" 2>"$work/err" &
pid=$!
pids+=("$pid")
window '^Orvane, OpenGL ' >/dev/null || fail "relative LD_LIBRARY_PATH: no demo window: $(cat "$work/err")"
grep -q "$work/elsewhere" "/proc/$pid/maps" && fail "the module was loaded from the directory the program moved to"
kill "$pid"
wait_exit "$pid" 5000

step "a module or directory that others may write is refused"
for writable in "$lib/$module_path" "$lib/orvane" "$lib"; do
  chmod o+w "$writable"
  rc=0
  run_demo timeout 10 || rc=$?
  chmod o-w "$writable"
  [ "$rc" -eq 1 ] || fail "$writable writable by others: exit status $rc, not 1: $(cat "$work/err")"
  grep -qx "orvane-demo: refusing to load the Qt backend: $writable may be written by other users" "$work/err" ||
    fail "$writable writable by others: $(cat "$work/err")"
done

step "the backend the environment chooses"
# NAME=VALUE... | the backend: x11 (no Qt in the process) or qt (the module loaded)
choices=(
  "|x11"
  "ORVANE_PLATFORM=x11|x11"
  "ORVANE_PLATFORM=qt|qt"
  "WAYLAND_DISPLAY=wayland-0|x11"
  "ORVANE_PLATFORM=qt WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=xcb|qt"
)
for choice in "${choices[@]}"; do
  settings=${choice%|*} want=${choice#*|}
  # shellcheck disable=SC2086
  env $settings "$demo" >"$work/out" 2>"$work/err" &
  pid=$!
  pids+=("$pid")
  window '^Orvane, OpenGL ' >/dev/null || fail "${settings:-nothing set}: no demo window: $(cat "$work/err")"
  if grep -q 'libQt6' "/proc/$pid/maps"; then got=qt; else got=x11; fi
  [ "$got" = "$want" ] || fail "${settings:-nothing set}: the $got backend, not $want"
  kill "$pid"
  wait_exit "$pid" 5000
done
# Wayland alone: Qt's line for a compositor that is not there says it was Qt.
rc=0
env -u DISPLAY WAYLAND_DISPLAY=orvane-no-such-compositor timeout 10 "$demo" >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" -eq 1 ] && grep -qx 'orvane-demo: cannot connect to the Wayland display "orvane-no-such-compositor"' "$work/err" ||
  fail "Wayland alone: exit $rc, $(cat "$work/err")"
rc=0
ORVANE_PLATFORM=gtk timeout 10 "$demo" >"$work/out" 2>"$work/err" || rc=$?
[ "$rc" -eq 1 ] && grep -qxE 'orvane-demo: ORVANE_PLATFORM="gtk" names no backend; use x11( or qt|, qt or headless)' "$work/err" ||
  fail "ORVANE_PLATFORM=gtk: exit $rc, $(cat "$work/err")"
echo "qt module test passed"
