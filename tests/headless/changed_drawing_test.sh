#!/usr/bin/env bash
# changed_drawing_test.sh PROGRAM REFERENCE DIR
# The kit's example with one line of its drawing changed: the picture test
# fails, says where the frame and the difference went, and they are there;
# the drag and coast tests still pass.
set -euo pipefail
program=$1 reference=$2 dir=$3
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
rm -rf "$dir" && mkdir -p "$dir" && cp "$reference" "$dir/turntable.png"
rc=0
"$program" >"$dir/out" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "the changed drawing passed: $(cat "$dir/out")"
grep -q "FAILED.*ThePictureMatchesItsReference" "$dir/out" || fail "not the picture test that failed: $(cat "$dir/out")"
grep -qF "[  PASSED  ] 2 tests." "$dir/out" || fail "other tests failed too: $(cat "$dir/out")"
grep -q "the difference: $dir/turntable.diff.png" "$dir/out" || fail "no word of the difference: $(cat "$dir/out")"
for f in turntable.diff.png turntable.actual.png; do
  [ -s "$dir/$f" ] || fail "no $f"
done
echo "changed drawing test passed"
