#!/usr/bin/env bash
# module_backends_test.sh SOURCE GENERATOR CXX
# Every backend a module: the project built on its own with the X11 backend a
# module too (-DORVANE_BACKEND_X11_MODULE=ON). liborvane then links no
# windowing system; each module exports its entry alone; the demo loads the
# module of the backend chosen, that one only; a missing module ends the
# program with one line naming it, exit 1.
set -euo pipefail
source=$1 generator=$2 cxx=$3
work=$(mktemp -d)
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

step "build with every backend a module"
run "$work/configure.log" cmake -S "$source" -B "$work/build" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DORVANE_TESTS=OFF -DORVANE_BACKEND_X11_MODULE=ON -DORVANE_BACKEND_QT_MODULE=ON
run "$work/build.log" cmake --build "$work/build" -j 4 --target orvane-demo
demo=$work/build/bin/orvane-demo lib=$work/build/lib
needs=$(ldd "$lib/liborvane.so.1")
! grep -qiE 'libX11|libXft|libGLX|libQt' <<<"$needs" || fail "liborvane links a windowing system: $needs"
for backend in x11 qt; do
  module=$lib/orvane/liborvane-$backend.so.1
  [ -f "$module" ] || fail "no module $module"
  exports=$(nm -D --defined-only "$module" | awk '{print $3}')
  [ "$exports" = "orvane_${backend}_backend" ] || fail "liborvane-$backend exports other than its entry: $exports"
done

step "the demo loads the chosen backend's module alone"
# SETTINGS|the module that must be loaded|the one that must not.
for choice in "|x11|qt" "ORVANE_PLATFORM=x11|x11|qt" "ORVANE_PLATFORM=qt|qt|x11"; do
  IFS='|' read -r settings want other <<<"$choice"
  # shellcheck disable=SC2086
  start "$demo" $settings
  window '^Orvane, OpenGL ' >/dev/null || fail "${settings:-nothing set}: no demo window: $(cat "$work/err")"
  maps=$(cat "/proc/$pid/maps")
  grep -q "liborvane-$want\.so" <<<"$maps" || fail "${settings:-nothing set}: liborvane-$want is not loaded"
  ! grep -q "liborvane-$other\.so" <<<"$maps" || fail "${settings:-nothing set}: liborvane-$other is loaded"
  kill "$pid"
  wait_exit "$pid" 5000
done

step "a missing module: one line naming it, exit 1"
rm "$lib/orvane/liborvane-x11.so.1"
start "$demo"
wait_exit "$pid" 5000
[ "$rc" = 1 ] || fail "exit status $rc, not 1: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line: $(cat "$work/err")"
grep -qE "^orvane-demo: cannot load the X11 backend: $lib/orvane/liborvane-x11\.so\.1: " "$work/err" ||
  fail "the line does not name the module: $(cat "$work/err")"
echo "module backends test passed"
