#!/usr/bin/env bash
# abi_test.sh LIBRARY BASELINE
# The built library against the ABI of the last release, BASELINE (written by
# script/abi-baseline when that release was made): abidiff finds nothing that
# a program built against that release would trip over. No function or
# variable gone, no type that the exported calls reach (the public headers'
# classes) changed in size, layout, bases or virtual table. Added functions and variables pass: a minor
# release may add them. The C++ run time's own template code is left out
# (abi/std.suppr).
set -euo pipefail
library=$1 baseline=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/test_script.sh
source "$here/../support/test_script.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -s "$baseline" ] || fail "no ABI baseline $baseline (script/abi-baseline writes it)"
command -v abidiff >/dev/null || fail "no abidiff: install abigail-tools"
grep -q '\.debug_info' <<<"$(readelf -S "$library")" ||
  fail "$library has no debug information to read its types from: build it RelWithDebInfo or Debug"
rc=0
abidiff --no-added-syms --suppressions "$here/abi/std.suppr" "$baseline" "$library" \
  >"$work/report" 2>&1 || rc=$?
((rc & 3)) && fail "abidiff could not compare the two (status $rc): $(cat "$work/report")"
if ((rc & 12)); then
  cat "$work/report" >&2
  fail "the ABI of $library changed from the last release's ($baseline): a change for the next major version
(before that release has shipped, script/abi-baseline writes its ABI anew)"
fi
echo "the ABI holds against $(basename "$baseline")"
