#!/usr/bin/env bash
# valgrind_demo.sh DEMO SUPPRESSIONS [LOG]
# Runs the real program under valgrind's memcheck through a scripted session
# (start, drags with both buttons, a flick, wheel turns, keys, the about box,
# Esc) and fails on any invalid read or write, use of an uninitialised value
# or definite leak that valgrind.supp does not excuse. Run it under
# tests/x-session --wm. Slow: a minute or more.
set -uo pipefail
demo=$1 supp=$2
log=${3:-$(mktemp)}
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"

# llvmpipe on one thread: valgrind serialises threads anyway, and fewer of
# them start faster.
LP_NUM_THREADS=0 valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --error-exitcode=99 --num-callers=40 --keep-debuginfo=yes \
  --suppressions="$supp" ${VALGRIND_EXTRA:-} --log-file="$log" "$demo" &
pid=$!
trap 'kill -9 $pid 2>/dev/null' EXIT

win=$(window 'F1 - Pomoc$' 180)
[ -n "$win" ] || fail "the window did not show under valgrind"
activate "$win" || fail "the window manager did not activate the window"
# Drags: left, right, a flick (free rotation starts), a press to stop it.
xdotool mousemove --window "$win" 300 200 mousedown 1 mousemove --window "$win" 340 220 \
  mousemove --window "$win" 380 260 mouseup 1
sleep 0.5
xdotool mousemove --window "$win" 300 200 mousedown 3 mousemove --window "$win" 250 150 mouseup 3
xdotool mousemove --window "$win" 300 200 mousedown 1 mousemove --window "$win" 330 210 \
  mousemove --window "$win" 360 220 mouseup 1
sleep 1
xdotool mousemove --window "$win" 300 200 click 1
xdotool click --repeat 3 4 click --repeat 2 5
# Keys: lights, antialiasing, blending, fog, room, texturing, ambient, Enter twice.
xdotool key --delay 150 0 1 5 a b m n t equal equal minus Return Return 8 F2 shift+1
sleep 1
press "$win" F1 || fail "F1 not sent"
box=$(window '^TOrvane$' 60) || fail "the about box did not open"
press "$box" Return || fail "Return not sent to the about box"
for _ in $(seq 12); do wait_gone "$box" '^TOrvane$' && break; done  # a minute, under valgrind
press "$win" Escape || fail "Esc not sent"
wait_exit $pid 120000
[ "$rc" = timeout ] && fail "still running 120 s after Esc"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:" "$log" | sed 's/^==[0-9]*== //'
[ $rc -eq 99 ] && { sed -n 's/^==[0-9]*== //; 1,150p' "$log" >&2; fail "valgrind found errors (log $log)"; }
[ $rc -eq 0 ] || fail "exit code $rc (log $log)"
echo "valgrind: clean, exit 0"
