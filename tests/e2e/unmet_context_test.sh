#!/usr/bin/env bash
# A program whose view asks for a context the driver cannot give: one box and
# one line on standard error naming what was asked and what the driver has,
# then its window, which Esc closes with exit status 0, as after any failed
# set-up. Run on each backend (ORVANE_PLATFORM).
# unmet_context_test.sh PROGRAM
set -eu
program=$1
source "$(dirname "$0")/../support/test_script.sh"
work=$(mktemp -d)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
name=$(basename "$program")

start "$program" XDG_RUNTIME_DIR="$work"
box=$(window "^$name\$" 15) || { cat "$work/err" >&2; fail "no box"; }
sleep 0.3
[ "$(visible "^$name\$" | wc -l)" -eq 1 ] || fail "more than one box"
press "$box" Return
win=$(window '^Unmet context$' 10) || { cat "$work/err" >&2; fail "no window after the box"; }
sleep 0.3
press "$win" Escape
wait_exit "$pid" 5000
[ "$rc" = 0 ] || { cat "$work/err" >&2; fail "exit status $rc, not 0"; }
err=$(cat "$work/err")
echo "stderr: $err"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "not one line on standard error: $err"
case $err in
  "$name: Nie udało się pobrać uchwytu kontekstu grafiki: OpenGL 9.9 core (sterownik daje: "*core*) ;;
  *) fail "standard error names not what was asked and what the driver has: $err" ;;
esac
echo "PASS"
