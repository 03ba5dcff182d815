#!/usr/bin/env bash
# process_faults.sh CASE DEMO SWAP_PRELOAD XPOKE
# Runs the real program in a faulty environment and checks how it ends. The
# cases that need a display run under tests/x-session (x-dies brings up its
# own server, because it kills it).
#   no-display  DISPLAY unset, empty or naming no server, and the same for
#               WAYLAND_DISPLAY: one line, exit 1, < 1 s
#   no-gl       no GL context to be had: three messages, then the window;
#               Esc, and in a second run the window manager's close, end it with 0
#   bad-settings toolkit settings that cannot give the window (a platform other
#               than X11 or Wayland, an unusable scale): one line, exit 1, < 1 s
#   no-wm       no window manager: the window shows, Enter neither hangs nor
#               crashes, paint requests still give frames, Esc ends it with 0
#   x-dies      the X server is killed (idle, during a free rotation, with the
#               about box open): the process ends within 1 s with a message, no signal
set -uo pipefail
case_name=$1 demo=$2 preload=$3 xpoke=$4
wait_window="$(cd "$(dirname "$0")/../support" && pwd)/wait-window"
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# wait_exit PID LIMIT_MS: sets rc and took_ms; rc=timeout when still running.
wait_exit() {
  local pid=$1 limit=$2 start
  start=$(now_ms)
  while kill -0 "$pid" 2>/dev/null && [ $(($(now_ms) - start)) -lt "$limit" ]; do sleep 0.01; done
  took_ms=$(($(now_ms) - start))
  if kill -0 "$pid" 2>/dev/null; then
    rc=timeout
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  else
    wait "$pid"
    rc=$?
  fi
}

# start_demo [ENV=VALUE...]: starts the program with the swap counter; sets pid.
start_demo() {
  : >"$work/swaps"
  env "$@" ORVANE_SWAP_COUNT="$work/swaps" LD_PRELOAD="$preload" "$demo" 2>"$work/stderr" &
  pid=$!
  pids+=("$pid")
}
swaps() { "$xpoke" count "$work/swaps"; }

# find_window NAME_REGEX: the visible window with that title, waited for up to 20 s.
find_window() { "$wait_window" 20 --onlyvisible --name "$1"; }

# expect_frame WINDOW WHAT: an expose of WINDOW is answered by a frame within 1 s.
expect_frame() {
  local before start
  before=$(swaps)
  start=$(now_ms)
  "$xpoke" expose "$1"
  while [ "$(swaps)" -le "$before" ] && [ $(($(now_ms) - start)) -lt 1000 ]; do sleep 0.01; done
  [ "$(swaps)" -gt "$before" ] || fail "$2: no frame within 1 s of an expose"
}

# key WINDOW KEYS...: real key presses (XTest) with WINDOW focused.
key() {
  local w=$1
  shift
  xdotool windowfocus --sync "$w" 2>/dev/null || xdotool windowfocus "$w"
  xdotool key --delay 50 "$@"
}

main_title='F1 - Pomoc$'

case $case_name in
no-display)
  # Each line: the display settings, on top of none at all (DISPLAY,
  # WAYLAND_DISPLAY and QT_QPA_PLATFORM unset), in a session's runtime
  # directory as a Wayland client needs it.
  while read -r -a settings; do
    start=$(now_ms)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "${settings[@]}" "$demo" \
      >"$work/out" 2>"$work/stderr"
    rc=$?
    took=$(($(now_ms) - start))
    what="${settings[*]:-nothing set}"
    [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1"
    [ "$took" -lt 1000 ] || fail "$what: took $took ms"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$what: standard error is not one line: $(cat "$work/stderr")"
    grep -qi "display" "$work/stderr" || fail "$what: the message does not name the display: $(cat "$work/stderr")"
    [ -s "$work/out" ] && fail "$what: wrote to standard output"
    echo "$what: exit $rc after $took ms: $(cat "$work/stderr")"
  done <<'CASES'

DISPLAY=
DISPLAY=:65001
DISPLAY=nowhere:3
QT_QPA_PLATFORM=wayland
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere
WAYLAND_DISPLAY=nowhere
CASES
  ;;

no-gl)
  for ending in escape close; do
    start_demo QT_XCB_GL_INTEGRATION=none
    # The three set-up messages come one after the other, each modal; the
    # first is dismissed with Return, the others with Esc, which must close
    # the box and not the program.
    for n in 1 2 3; do
      box=$(find_window '^orvane-demo$')
      [ -n "$box" ] || { fail "$ending: message $n did not appear"; break; }
      if [ $n -eq 1 ]; then key "$box" Return; else key "$box" Escape; fi
      for _ in $(seq 100); do xdotool search --onlyvisible --name '^orvane-demo$' 2>/dev/null | grep -qx "$box" || break; sleep 0.02; done
    done
    win=$(find_window "$main_title")
    [ -n "$win" ] || fail "$ending: the window did not show after the messages"
    title=$(xdotool getwindowname "$win" 2>/dev/null)
    [ "$title" = "Orvane, OpenGL ,   F1 - Pomoc" ] || fail "$ending: caption is '$title'"
    if [ "$ending" = escape ]; then
      key "$win" Escape
    else
      xdotool windowactivate --sync "$win" 2>/dev/null
      xdotool key alt+F4  # openbox's close binding: the close command, not Esc
    fi
    wait_exit "$pid" 5000
    [ "$rc" = 0 ] || fail "$ending: exit code $rc; stderr: $(cat "$work/stderr")"
    echo "no GL, ended by $ending: exit $rc"
  done
  ;;

no-wm)
  start_demo
  win=$(find_window "$main_title")
  [ -n "$win" ] || { fail "the window did not show without a window manager"; exit 1; }
  expect_frame "$win" "after start"
  xdotool mousemove --window "$win" 100 100
  for n in 1 2 3; do
    key "$win" Return
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || { fail "Enter $n ended the program"; break; }
    expect_frame "$win" "after Enter $n"
  done
  xdotool mousemove --window "$win" 300 200 mousedown 1 mousemove --window "$win" 360 230 mouseup 1
  expect_frame "$win" "after a drag"
  key "$win" Escape
  wait_exit "$pid" 5000
  [ "$rc" = 0 ] || fail "Esc: exit code $rc; stderr: $(cat "$work/stderr")"
  echo "no window manager: window shown, 3 Enters, exit $rc"
  ;;

bad-settings)
  # Toolkit settings that cannot give the program its window: one line naming
  # the program and the setting, exit 1, at once. The platform Qt takes must be
  # X11 or Wayland; the scale it ends up with must lie from 0.1 to 10.
  while read -r setting; do
    start=$(now_ms); env "$setting" "$demo" >"$work/out" 2>"$work/stderr" & pid=$!; pids+=("$pid")
    wait_exit "$pid" 2000
    [ "$rc" = 1 ] || fail "$setting: exit code $rc, not 1"
    [ "$took_ms" -lt 1000 ] || fail "$setting: took $took_ms ms"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] || fail "$setting: standard error is not one line: $(cat "$work/stderr")"
    grep -q "^orvane-demo: .*${setting%%=*}" "$work/stderr" || fail "$setting: the line names neither: $(cat "$work/stderr")"
    [ -s "$work/out" ] && fail "$setting: wrote to standard output"
    echo "$setting: exit $rc after $took_ms ms: $(cat "$work/stderr")"
  done <<'CASES'
QT_QPA_PLATFORM=linuxfb
QT_QPA_PLATFORM=offscreen
QT_QPA_PLATFORM=vnc
QT_SCALE_FACTOR=0
QT_SCALE_FACTOR=nan
QT_SCALE_FACTOR=-2
QT_SCALE_FACTOR=0.05
QT_SCALE_FACTOR=10.5
QT_SCREEN_SCALE_FACTORS=100
CASES
  # What lies inside the rule still shows the window, and Esc ends it with 0.
  for setting in "QT_QPA_PLATFORM=xcb;linuxfb" QT_SCALE_FACTOR=0.1 QT_SCALE_FACTOR=3; do
    start_demo "$setting"
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$setting: the window did not show: $(cat "$work/stderr")"; kill -9 "$pid"; continue; }
    key "$win" Escape
    wait_exit "$pid" 5000
    [ "$rc" = 0 ] || fail "$setting: exit code $rc after Esc; stderr: $(cat "$work/stderr")"
    echo "$setting: window shown, Esc, exit $rc"
  done
  ;;

x-dies)
  for moment in idle coasting about-box; do
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xpid=$!
    pids+=("$xpid")
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work"
    chmod 700 "$work"
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$moment: the window did not show"; kill -9 "$xpid"; continue; }
    case $moment in
      coasting)
        xdotool mousemove --window "$win" 300 200 mousedown 1 mousemove --window "$win" 320 205 \
          mousemove --window "$win" 360 215 mouseup 1
        before=$(swaps); sleep 0.3
        [ "$(swaps)" -gt $((before + 5)) ] || fail "$moment: no free rotation before the kill"
        ;;
      about-box)
        key "$win" F1
        [ -n "$(find_window '^TOrvane$')" ] || fail "$moment: the about box did not open"
        ;;
    esac
    kill -9 "$xpid"
    wait "$xpid" 2>/dev/null
    wait_exit "$pid" 1000
    if [ "$rc" = timeout ]; then
      fail "$moment: still running 1 s after the X server died"
    else
      [ "$rc" -ge 1 ] && [ "$rc" -lt 128 ] || fail "$moment: exit code $rc (a signal or success)"
      grep -q "X11 connection broke\|X server\|display" "$work/stderr" || fail "$moment: no clear message: $(cat "$work/stderr")"
    fi
    echo "X server killed ($moment): exit $rc after $took_ms ms: $(tail -n1 "$work/stderr")"
    rm -f "$work/display"
  done
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
