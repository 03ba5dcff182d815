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
#               about box open): the process ends within 1 s with the display
#               line, exit 1
#   x-dies-at-start  the X server is killed 15-85 ms after exec, 30 times: every
#               run ends with the display line and exit 1, no signal, no core
#   window-destroyed  another client destroys the main window (idle, coasting):
#               one line, exit 1 within 1 s, no frame drawn after the destroy
#               beyond the one in flight
#   box-lost    another client destroys or unmaps the about box: it counts as
#               answered and the main window takes keys again; an iconified box
#               stays open
#   qt-close    another client sends _QT_CLOSE_CONNECTION to the main window:
#               the program still draws, ends with Esc, and still notices the X
#               server's death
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
  env "$@" ORVANE_SWAP_LOG="$work/swaps" LD_PRELOAD="$preload" "$demo" 2>"$work/stderr" &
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

# The one line the program ends with when its X server goes.
display_line() { grep -Eqx "orvane-demo: (cannot open|lost the connection to) display \"$DISPLAY\"" "$1"; }

# own_x: a new Xvfb of this script's own (it may be killed); exports DISPLAY, sets xpid.
own_x() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
  xpid=$!
  pids+=("$xpid")
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work"
  chmod 700 "$work"
}

# flick WINDOW: a quick drag that leaves the scene coasting.
flick() {
  xdotool mousemove --window "$1" 300 200 mousedown 1 mousemove --window "$1" 320 205 \
    mousemove --window "$1" 360 215 mouseup 1
}

# coasting WINDOW: flicks until the scene coasts (frames keep coming with no
# input); a loaded machine may still be busy with the first frames when the
# first flick comes. False when three flicks start nothing.
coasting() {
  local before
  for _ in 1 2 3; do
    flick "$1"
    before=$(swaps)
    sleep 0.3
    [ "$(swaps)" -gt $((before + 5)) ] && return 0
  done
  return 1
}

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
    own_x
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$moment: the window did not show"; kill -9 "$xpid"; continue; }
    case $moment in
      coasting)
        coasting "$win" || fail "$moment: no free rotation before the kill"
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
      [ "$rc" = 1 ] || fail "$moment: exit code $rc, not 1"
      display_line "$work/stderr" || fail "$moment: not the display line alone: $(cat "$work/stderr")"
    fi
    echo "X server killed ($moment): exit $rc after $took_ms ms: $(tail -n1 "$work/stderr")"
  done
  ;;

x-dies-at-start)
  # Before the connection, during Qt's set-up of it, during window and context
  # creation (where Mesa and Qt crash on the replies that never come), after.
  runs=30 ended=0
  mkdir -p "$work/cwd"
  program=$(realpath "$demo")  # run from that directory, where a core would land
  for n in $(seq 0 $((runs - 1))); do
    delay_ms=$((15 + 70 * n / (runs - 1)))
    own_x
    rm -f "$work/cwd"/core*
    (cd "$work/cwd" && ulimit -c unlimited && exec "$program" 2>"$work/stderr") &
    pid=$!
    pids+=("$pid")
    sleep "$(printf '0.%03d' "$delay_ms")"
    kill -9 "$xpid"
    wait "$xpid" 2>/dev/null
    wait_exit "$pid" 2000
    what="killed $delay_ms ms after exec"
    if [ "$rc" = timeout ]; then
      fail "$what: still running 2 s later"
    elif [ "$rc" != 1 ]; then
      fail "$what: exit code $rc, not 1; stderr: $(cat "$work/stderr")"
    elif ! display_line "$work/stderr"; then
      fail "$what: not the display line alone: $(tr '\n' '|' <"$work/stderr")"
    else
      ended=$((ended + 1))
    fi
    compgen -G "$work/cwd/core*" >/dev/null && fail "$what: left a core file"
  done
  echo "X server killed 15-85 ms after exec: $ended of $runs runs ended with the display line and exit 1"
  ;;

window-destroyed)
  for moment in idle coasting; do
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$moment: the window did not show"; continue; }
    if [ $moment = coasting ]; then
      coasting "$win" || fail "$moment: no free rotation before the destroy"
    fi
    xdotool windowclose "$win"  # XDestroyWindow, from a client of its own
    at_destroy=$(swaps)
    wait_exit "$pid" 1000
    if [ "$rc" = timeout ]; then
      fail "$moment: still running 1 s after its window was destroyed"
    else
      [ "$rc" = 1 ] || fail "$moment: exit code $rc, not 1"
      [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "window" "$work/stderr" ||
        fail "$moment: standard error is not one line about the window: $(cat "$work/stderr")"
      [ "$(swaps)" -le $((at_destroy + 1)) ] ||
        fail "$moment: $(($(swaps) - at_destroy)) frames drawn after the window was destroyed"
    fi
    echo "window destroyed ($moment): exit $rc after $took_ms ms, $(($(swaps) - at_destroy)) frames after: $(cat "$work/stderr")"
  done
  ;;

box-lost)
  for how in windowclose windowunmap windowminimize; do
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$how: the window did not show"; continue; }
    key "$win" F1
    box=$(find_window '^TOrvane$')
    [ -n "$box" ] || { fail "$how: the about box did not open"; continue; }
    xdotool "$how" "$box"
    sleep 0.5  # an unmap is judged after a moment
    if [ $how = windowminimize ]; then
      # Iconified, the box is still open: the main window stays blocked
      # until the box comes back and is answered.
      key "$win" Escape
      sleep 0.3
      kill -0 "$pid" 2>/dev/null || fail "$how: Esc reached the main window behind an iconified box"
      xdotool windowactivate "$box" 2>/dev/null
      [ -n "$(find_window '^TOrvane$')" ] || fail "$how: the box did not come back"
      key "$box" Return
      for _ in $(seq 100); do [ -z "$(xdotool search --onlyvisible --name '^TOrvane$' 2>/dev/null)" ] && break; sleep 0.02; done
    fi
    [ -z "$(xdotool search --onlyvisible --name '^TOrvane$' 2>/dev/null)" ] || fail "$how: the box is still on screen"
    key "$win" Escape
    wait_exit "$pid" 5000
    [ "$rc" = 0 ] || fail "$how: Esc on the main window after the box: exit code $rc"
    [ -s "$work/stderr" ] && fail "$how: wrote to standard error: $(cat "$work/stderr")"
    echo "about box, $how: main window takes Esc again, exit $rc"
  done
  ;;

qt-close)
  for ending in escape x-dies; do
    own_x
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$ending: the window did not show"; continue; }
    "$xpoke" qt-close "$win"
    sleep 0.2
    expect_frame "$win" "$ending: after the close message"
    if [ $ending = escape ]; then
      key "$win" Escape
      wait_exit "$pid" 5000
      [ "$rc" = 0 ] || fail "$ending: exit code $rc; stderr: $(cat "$work/stderr")"
      kill "$xpid"
    else
      kill -9 "$xpid"
      wait "$xpid" 2>/dev/null
      wait_exit "$pid" 1000
      [ "$rc" = 1 ] && display_line "$work/stderr" ||
        fail "$ending: exit code $rc, stderr: $(cat "$work/stderr")"
    fi
    wait "$xpid" 2>/dev/null
    echo "_QT_CLOSE_CONNECTION from another client, then $ending: exit $rc after $took_ms ms"
  done
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
