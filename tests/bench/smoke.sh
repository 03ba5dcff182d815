#!/usr/bin/env bash
# smoke.sh SOURCE_DIR TREE — builds the bench's own programs in TREE (not the
# program: that is the project's build) and runs bench/harness.py --smoke on
# them: floor and freeglut peer in every figure that has them.
set -uo pipefail
root=$1
tree=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$root/bench" -B "$tree" -DCMAKE_BUILD_TYPE=Release -DORVANE_BENCH_PROGRAM=OFF >"$tree.configure.log" 2>&1 ||
  { cat "$tree.configure.log" >&2; fail "configuring bench/"; }
cmake --build "$tree" -j 2 >"$tree.build.log" 2>&1 || { cat "$tree.build.log" >&2; fail "building bench/"; }
[ -x "$tree/bin/orvane-freeglut" ] || fail "no freeglut peer built (freeglut3-dev missing?)"

out=$(ORVANE_BENCH_BUILD="$tree" python3 "$root/bench/harness.py" --no-build --smoke --backends '' 2>"$tree.stderr")
status=$?
echo "$out"
[ $status -eq 0 ] || { cat "$tree.stderr" >&2; fail "harness ended with $status"; }
grep -q 'pending' <<<"$out" && fail "a column left pending"
# A number in the peer's column of the rows it takes part in.
for row in 'start-up: exec to first frame shown' 'resident at first frame (MB)' 'frame: thread CPU' \
  'pointer move to frame: p95'; do
  line=$(grep -F "$row" <<<"$out") || fail "no row '$row'"
  [ "$(grep -oE '[0-9]+\.[0-9]{2}' <<<"$line" | wc -l)" -ge 3 ] || fail "row '$row' lacks the peer's figure: $line"
done
# The floor under the seeded input: its own X server, its own figure.
line=$(grep -E 'memory under input .*last half' <<<"$out") || fail "no row of memory under input"
grep -qE '[0-9]+\.[0-9]{2}' <<<"$line" || fail "the memory-under-input row lacks the floor's figure: $line"
echo "ok"
