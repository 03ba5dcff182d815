#!/usr/bin/env bash
# session_test.sh PROGRAM X_SESSION PNG_COMPARE
# A session recorded on the X11 backend (ORVANE_RECORD) and replayed on the
# headless backend, by the kit's Replay and by ORVANE_REPLAY on the loop,
# ends on the recorded final frame; bad files are one line each and no crash.
set -euo pipefail
program=$1 session=$2 compare=$3
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u ORVANE_RECORD -u ORVANE_REPLAY)

step "recorded on X11: a flick that coasts, two keys, the wheel"
ORVANE_PLATFORM=x11 ORVANE_RECORD=$work/session.txt "$session" -- "$program" record "$work/x11.png" ||
  fail "recording: exit $?"
head -1 "$work/session.txt" | grep -qx "# orvane input session 1" || fail "no header: $(head -3 "$work/session.txt")"
for event in press move release keydown keyup wheel; do
  grep -Eq "^[0-9]+ 1 $event " "$work/session.txt" || fail "no $event recorded: $(cat "$work/session.txt")"
done

step "replayed on headless: the same final frame"
"${headless[@]}" "$program" replay "$work/session.txt" "$work/kit.png" >"$work/out" || fail "kit replay: exit $?"
grep -q "played $(grep -vc '^#' "$work/session.txt") events" "$work/out" || fail "$(cat "$work/out")"
"${headless[@]}" ORVANE_REPLAY="$work/session.txt" "$program" loop "$work/loop.png" || fail "loop replay: exit $?"
for frame in kit loop; do
  differ=$("$compare" "$work/x11.png" "$work/$frame.png")
  [ "$differ" = "0 pixels differ by up to 0" ] || {
    mkdir -p session_test_failed && cp "$work"/*.png "$work/session.txt" session_test_failed/
    fail "$frame replay: $differ from the recorded frame (in $PWD/session_test_failed)"
  }
done
"${headless[@]}" "$program" loop "$work/plain.png"
[ "$("$compare" "$work/x11.png" "$work/plain.png")" != "0 pixels differ by up to 0" ] ||
  fail "the session changed nothing in the frame: the test shows nothing"

step "real input on X11 (XTest): a drag that flicks, two keys, the wheel; replayed on headless"
cat >"$work/drive.sh" <<'DRIVE'
set -eu
"$1" watch 2500 "$2/real.png" >"$2/watch.out" &
win=$("$3" 10 --onlyvisible --name "^Orvane")
until grep -q watching "$2/watch.out"; do sleep 0.02; done
xdotool mousemove --window "$win" 400 250 mousedown 1
for x in 410 420 430 440 446; do xdotool mousemove --window "$win" "$x" 252; sleep 0.02; done
xdotool mouseup 1
sleep 0.1
xdotool mousemove --window "$win" 435 250 key n key m click 4 click 4 click 5
wait
DRIVE
ORVANE_PLATFORM=x11 ORVANE_RECORD=$work/real.txt "$session" -- bash "$work/drive.sh" "$program" "$work" "$wait_window" ||
  fail "real input: exit $?"
for event in press move release keydown wheel; do
  grep -Eq "^[0-9]+ 1 $event " "$work/real.txt" || fail "no $event recorded from real input: $(cat "$work/real.txt")"
done
"${headless[@]}" "$program" replay "$work/real.txt" "$work/real_replayed.png" >/dev/null || fail "replay: exit $?"
differ=$("$compare" "$work/real.png" "$work/real_replayed.png")
[ "$differ" = "0 pixels differ by up to 0" ] || {
  mkdir -p session_test_failed && cp "$work"/real* session_test_failed/
  fail "real input replayed: $differ from the recorded frame (in $PWD/session_test_failed)"
}

step "bad files: one line each, the good lines played, no crash"
{
  echo "# orvane input session 1"
  echo "10 1 move 100 100 0 -"
  echo "garbage"
  echo "20 1 press 3 10 10 0 -"
  echo "30 7 move 1 1 0 -"
  echo "40 1 keydown 38 97 65 97 0 0 X"
  echo "50 1 text 4g"
  printf '60 1 release 1 100'
} >"$work/bad.txt"
rc=0
"${headless[@]}" ORVANE_REPLAY="$work/bad.txt" "$program" loop "$work/bad.png" 2>"$work/err" || rc=$?
[ "$rc" -eq 0 ] || fail "exit $rc: $(cat "$work/err")"
[ "$(wc -l <"$work/err")" -eq 6 ] || fail "not one line each: $(cat "$work/err")"
grep -q "bad.txt:3: a line needs TIME_MS FORM EVENT" "$work/err" && grep -q "no form 7" "$work/err" && grep -q "bad.txt:8:" "$work/err" ||
  fail "$(cat "$work/err")"
"${headless[@]}" ORVANE_REPLAY="$work/none.txt" "$program" loop "$work/bad.png" 2>"$work/err" || fail "missing file: exit $?"
grep -q "cannot replay $work/none.txt" "$work/err" || fail "$(cat "$work/err")"
echo "session test passed"
