#!/usr/bin/env bash
# entry_test.sh CASE PROGRAM — the real program under X, driven by xdotool, in
# x-session with openbox. (Its start without a display or without GL:
# tests/reliability/process_faults.sh.)
set -uo pipefail
case_name=$1
program=$2
work=$(mktemp -d)
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
trap 'kill "${pid:-}" 2>/dev/null; rm -rf "$work"' EXIT

fail() { echo "FAIL [$case_name]: $*" >&2; [ -s "$work/err" ] && sed 's/^/  stderr: /' "$work/err" >&2; exit 1; }

# expect_exit CODE: the program ends within 5 s with that code.
expect_exit() {
  wait_exit "$pid" 5000
  [ "$rc" = "$1" ] || fail "exit code $rc, not $1"
}

title() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

# Outer frame: the window manager's frame is our window's parent.
frame_geometry() {
  local parent
  parent=$(xwininfo -id "$1" -tree | awk '/Parent window id:/ {print $4}')
  xwininfo -id "$parent" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x "," y " " w "x" h}'
}

main_window() {
  local w t
  w=$(window '^Orvane, OpenGL ') || fail "no main window"
  t=$(title "$w")
  [[ $t =~ ^Orvane,\ OpenGL\ [^\ ].*,\ \ \ F1\ -\ Pomoc$ ]] || fail "caption '$t'"
  echo "$w"
}

case $case_name in
  close-esc | close-wm)
    start "$program"
    w=$(main_window) || exit 1
    if [ "$case_name" = close-esc ]; then
      # Mapped there at once when the window manager tells its frame in time;
      # otherwise fitted just after the map.
      for _ in $(seq 40); do
        geometry=$(frame_geometry "$w")
        [ "$geometry" = "193,169 870x500" ] && break
        sleep 0.05
      done
      [ "$geometry" = "193,169 870x500" ] || fail "outer frame $geometry"
      press "$w" Escape || fail "Esc not sent"
    else
      # The window manager's binding acts on the window it has activated.
      activate "$w" || fail "not activated"
      xdotool key alt+F4
    fi
    expect_exit 0
    ! grep -q '^orvane-startup:' "$work/err" || fail "start-up stamps without ORVANE_STARTUP_STAMPS"
    ;;

  startup-stamps)
    # Each phase once, in the order start-up reaches them, on one clock.
    start "$program" ORVANE_STARTUP_STAMPS=1
    w=$(main_window) || exit 1
    press "$w" Escape
    expect_exit 0
    phases=$(awk '$1 == "orvane-startup:" {print $2}' "$work/err" | tr '\n' ' ')
    [ "$phases" = "main backend window context drawn " ] || fail "phases '$phases'"
    awk '$1 == "orvane-startup:" {if ($3 < last) exit 1; last = $3}' "$work/err" || fail "stamps go back in time"
    grep -qE '^orvane-startup: backend [0-9]+ [a-z0-9]+$' "$work/err" || fail "no backend name stamped"
    ;;

  throw-exception | throw-other | throw-loop)
    # The escaping exception: one box, one line on standard error, exit code 1.
    start "$program" ORVANE_TEST_THROW="${case_name#throw-}"
    name=$(basename "$program")
    box=$(window "^$name\$") || fail "no exception box"
    if [ "$case_name" = throw-loop ]; then
      [ -n "$(visible '^Throwing form$')" ] || fail "the window was not shown before the loop failed"
    else
      [ -z "$(visible '^Throwing form$')" ] || fail "window shown after a failed construction"
    fi
    press "$box" Return
    expect_exit 1
    case $case_name in
      throw-exception) expected="$name: Błąd w konstrukcji formularza" ;;
      throw-other) expected="$name: an exception ended the program" ;;
      throw-loop) expected="$name: Błąd w pętli komunikatów" ;;
    esac
    [ "$(grep -c . "$work/err")" -eq 1 ] && [ "$(cat "$work/err")" = "$expected" ] ||
      fail "stderr not the one line '$expected'"
    ;;

  throw-timer | throw-draw | own-main-timer)
    # An exception that comes again and again while its box is up (a timer's
    # every tick, every frame drawn behind the box): the box stays until it
    # is answered, and each further exception is one more line on standard
    # error. The program's own main() shows its box itself, from the
    # exception that left Run, and its box stays up as well.
    case $case_name in
      throw-timer) env=(ORVANE_TEST_THROW=timer) title="^$(basename "$program")\$" line="Błąd w zegarze" ;;
      throw-draw) env=(ORVANE_TEST_THROW=draw) title="^$(basename "$program")\$" line="Błąd w rysowaniu" ;;
      own-main-timer) env=() title='^Own main box$' line="Błąd w zegarze" ;;
    esac
    start "$program" "${env[@]}"
    box=$(window "$title") || fail "no exception box"
    sleep 1.5
    grep -qx "$box" <<<"$(visible "$title")" || fail "the box went away unanswered"
    kill -0 "$pid" 2>/dev/null || fail "the program ended while its box was up"
    press "$box" Return
    if [ "$case_name" = own-main-timer ]; then
      expect_exit 0
      [ "$(cat "$work/out")" = "answer 1" ] || fail "MessageBoxA answered '$(cat "$work/out")', not IDOK (1)"
      minimum=1
    else
      expect_exit 1
      minimum=2
    fi
    lines=$(grep -c . "$work/err")
    [ "$lines" -ge "$minimum" ] || fail "$lines lines on standard error, not $minimum or more"
    others=$(grep -vx "$(basename "$program"): $line" "$work/err" || true)
    [ -z "$others" ] || fail "lines other than the exception's: $others"
    ;;

  arguments | own-main-arguments)
    # Each argument as given, blanks and quotes inside it kept, and the
    # entry's command line as it has always been: joined with blanks.
    ORVANE_TEST_ARGUMENTS=1 "$program" "two words" '' 'a "quoted" one' plain >"$work/out" 2>"$work/err" </dev/null &
    pid=$!
    expect_exit 0
    if [ "$case_name" = arguments ]; then
      expected=$(printf '%s\n' 'lpCmdLine=two words  a "quoted" one plain' 'ParamCount=4')
    else
      expected='ParamCount=4 argc=5'
    fi
    expected+=$(printf '\n%s' "ParamStr(0)=$program" 'ParamStr(1)=two words' 'ParamStr(2)=' \
      'ParamStr(3)=a "quoted" one' 'ParamStr(4)=plain' 'ParamStr(5)=')
    [ "$(cat "$work/out")" = "$expected" ] || fail "the arguments read
$(cat "$work/out")
not
$expected"
    ;;

  *) fail "unknown case" ;;
esac
echo "ok [$case_name]"
