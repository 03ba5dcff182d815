#!/usr/bin/env bash
# entry_test.sh CASE PROGRAM — the real program under X, driven by xdotool.
# Cases that need a display run inside x-session (openbox where named).
set -uo pipefail
case_name=$1
program=$2
out=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null; rm -rf "$out"' EXIT

fail() { echo "FAIL [$case_name]: $*" >&2; [ -s "$out/err" ] && sed 's/^/  stderr: /' "$out/err" >&2; exit 1; }

start() {
  "$program" >"$out/out" 2>"$out/err" &
  pid=$!
}

# Visible windows whose name matches a regex, one id a line.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

# wait_visible REGEX [SECONDS]: prints the first visible window that matches.
wait_visible() {
  local regex=$1 tries=$((${2:-10} * 20)) ids
  for _ in $(seq "$tries"); do
    ids=$(visible "$regex")
    [ -n "$ids" ] && { echo "$ids" | head -n1; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

wait_gone() {
  for _ in $(seq 200); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    [ -z "$(visible "^$(xdotool getwindowname "$1" 2>/dev/null)\$" | grep -x "$1")" ] && return 0
    sleep 0.05
  done
  return 1
}

# wait_exit SECONDS: the program's exit code, or fails.
wait_exit() {
  for _ in $(seq $(($1 * 20))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      code=$?
      pid=
      return 0
    fi
    sleep 0.05
  done
  fail "still running after $1 s"
}

title() { xprop -id "$1" _NET_WM_NAME | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }

press() {  # press WINDOW KEYS...
  local w=$1
  shift
  xdotool windowactivate --sync "$w" >/dev/null 2>&1 || xdotool windowfocus --sync "$w"
  xdotool key --clearmodifiers "$@"
}

# Outer frame: the window manager's frame is our window's parent.
frame_geometry() {
  local parent
  parent=$(xwininfo -id "$1" -tree | awk '/Parent window id:/ {print $4}')
  xwininfo -id "$parent" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x "," y " " w "x" h}'
}

main_window() {
  local w
  w=$(wait_visible '^Orvane, OpenGL ' 10) || fail "no main window"
  local t
  t=$(title "$w")
  [[ $t =~ ^Orvane,\ OpenGL\ [^\ ].*,\ \ \ F1\ -\ Pomoc$ ]] || fail "caption '$t'"
  echo "$w"
}

case $case_name in
  close-esc | close-wm)
    start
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
      press "$w" Escape
    else
      press "$w" alt+F4
    fi
    wait_exit 5
    [ "$code" -eq 0 ] || fail "exit code $code"
    ;;

  no-gl)
    # Every step of the GL set-up fails: three modal messages, each before the
    # window is on screen, then the window without a version in its caption.
    export QT_XCB_GL_INTEGRATION=none
    start
    name=$(basename "$program")
    for i in 1 2 3; do
      box=$(wait_visible "^$name\$" 10) || fail "message $i not shown"
      [ -z "$(visible '^Orvane, OpenGL')" ] || fail "main window visible with message $i"
      xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "message $i not modal"
      press "$box" Return
      for _ in $(seq 100); do [ -z "$(visible "^$name\$" | grep -x "$box")" ] && break; sleep 0.05; done
    done
    w=$(wait_visible '^Orvane, OpenGL ' 10) || fail "no main window after the messages"
    [ "$(title "$w")" = "Orvane, OpenGL ,   F1 - Pomoc" ] || fail "caption '$(title "$w")'"
    [ -z "$(visible "^$name\$")" ] || fail "a fourth message"
    press "$w" Escape
    wait_exit 5
    [ "$code" -eq 0 ] || fail "exit code $code"
    ;;

  throw-exception | throw-other | throw-loop)
    # The escaping exception: one box, one line on standard error, exit code 1.
    export ORVANE_TEST_THROW=${case_name#throw-}
    start
    name=$(basename "$program")
    box=$(wait_visible "^$name\$" 10) || fail "no exception box"
    if [ "$ORVANE_TEST_THROW" = loop ]; then
      [ -n "$(visible '^Throwing form$')" ] || fail "the window was not shown before the loop failed"
    else
      [ -z "$(visible '^Throwing form$')" ] || fail "window shown after a failed construction"
    fi
    press "$box" Return
    wait_exit 5
    [ "$code" -eq 1 ] || fail "exit code $code"
    case $ORVANE_TEST_THROW in
      exception) expected="$name: Błąd w konstrukcji formularza" ;;
      other) expected="$name: an exception ended the program" ;;
      loop) expected="$name: Błąd w pętli komunikatów" ;;
    esac
    [ "$(grep -c . "$out/err")" -eq 1 ] && [ "$(cat "$out/err")" = "$expected" ] || fail "stderr not the one line '$expected'"
    ;;

  no-display)
    # Outside any X session: unset, then a display that does not exist.
    for display in "" ":4711"; do
      if [ -z "$display" ]; then unset DISPLAY; else export DISPLAY=$display; fi
      unset QT_QPA_PLATFORM WAYLAND_DISPLAY
      begin=$(date +%s%N)
      start
      wait_exit 2
      ms=$((($(date +%s%N) - begin) / 1000000))
      [ "$code" -eq 1 ] || fail "DISPLAY='$display': exit code $code"
      [ "$ms" -lt 1000 ] || fail "DISPLAY='$display': took $ms ms"
      [ "$(grep -c . "$out/err")" -eq 1 ] && grep -qi display "$out/err" ||
        fail "DISPLAY='$display': not one line naming the display"
      echo "DISPLAY='$display': $ms ms: $(cat "$out/err")"
    done
    ;;

  *) fail "unknown case" ;;
esac
echo "ok [$case_name]"
