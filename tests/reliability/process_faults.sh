#!/usr/bin/env bash
# process_faults.sh CASE DEMO SWAP_PRELOAD XPOKE
# Runs the real program in a faulty environment and checks how it ends. The
# cases that need a display run under tests/x-session (x-dies brings up its
# own server, because it kills it).
#   no-display  DISPLAY unset, empty or naming no server, in a session's
#               runtime directory and outside any session: one line, exit 1, < 1 s
#   no-wayland-display  the same for WAYLAND_DISPLAY and the wayland platform
#   no-gl-escape, no-gl-close  no GL context to be had (run on a display
#               without GLX; Qt, which falls back to EGL there, is told to use
#               no GL at all): three modal messages,
#               each before the window is on screen, then the window without a
#               version in its caption; Esc, or the window manager's close,
#               ends it with 0
#   bad-settings settings that cannot give the window (a backend there is not;
#               under Qt a platform other than X11 or Wayland, an unusable
#               scale): one line, exit 1, < 1 s
#   no-wm       no window manager: the window shows, Enter neither hangs nor
#               crashes, paint requests still give frames; the about box that
#               another client marks iconic and unmaps counts as answered; Esc
#               ends it with 0
#   x-dies      the X server is killed (idle, during a free rotation, with the
#               about box open): the process ends within 3 s with the display
#               line, exit 1 (tens of ms on a quiet machine; a machine loaded
#               three times over its cores has taken just over 1 s)
#   off-screen  the window coasts, then the window manager minimises it or another
#               client unmaps it: no frame and under 5 % of a core for 1 s, a frame
#               within 1 s of its return, and the coast goes on
#   x-dies-at-start  the X server is killed 15-85 ms after exec, 30 times: every
#               run ends with the display line and exit 1, no signal, no core
#   foreign-messages  another client sends the main window 20000 ClientMessages
#               of types that are nobody's: nothing on stderr, an expose right
#               after them answered within 1 s, Esc ends it with 0
#   unbound-guards  libX11 and libxcb come before liborvane in symbol lookup:
#               one warning line naming the guards not bound, and the program
#               still runs and ends with Esc and 0
#   window-destroyed  another client destroys the main window (idle, coasting):
#               one line, exit 1 within 3 s, no frame drawn after the destroy
#               beyond the one in flight
#   box-lost    another client destroys or unmaps the about box: it counts as
#               answered and the main window takes keys again; an iconified box
#               stays open
#   qt-close    another client sends _QT_CLOSE_CONNECTION to the main window:
#               the program still draws, ends with Esc, and still notices the X
#               server's death (within 3 s, as x-dies)
set -uo pipefail
case_name=$1 demo=$2 preload=$3 xpoke=$4
work=$(mktemp -d)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../support/test_script.sh
source "$here/../support/test_script.sh"
# shellcheck source=../support/xvfb.sh
source "$here/../support/xvfb.sh"
# shellcheck source=../support/crash_report.sh
source "$here/../support/crash_report.sh"
# The cases with a server of their own run outside a session: their crash reports are kept here.
own_reports=
[ -n "${ORVANE_CRASH_DIR:-}" ] || { crash_reports_on "$work"; own_reports=1; }
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; done; wait 2>/dev/null
  [ -n "$own_reports" ] && crash_reports_print; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# start_demo [NAME=VALUE...]: starts the program with the swap log; sets pid.
start_demo() {
  rm -f "$work/swaps"
  start "$demo" "$@" ORVANE_SWAP_LOG="$work/swaps" LD_PRELOAD="$preload${LD_PRELOAD:+:$LD_PRELOAD}"
}
swaps() { "$xpoke" count "$work/swaps"; }

# settled: waits up to 10 s until the program has drawn and then drawn nothing
# for 200 ms: idle, not still busy with its first frames (which a loaded
# machine may make long); false when that does not come.
settled() {
  local count=-1 since
  since=$(now_ms)
  for _ in $(seq 1000); do
    local now
    now=$(swaps)
    if [ "$now" != "$count" ]; then
      count=$now since=$(now_ms)
    elif [ "$count" -gt 0 ] && [ $(($(now_ms) - since)) -ge 200 ]; then
      return 0
    fi
    sleep 0.01
  done
  return 1
}

# find_window NAME_REGEX: the visible window with that title, waited for up to 20 s.
find_window() { window "$1" 20; }

# expect_frame WINDOW WHAT: an expose of WINDOW is answered by a frame within 1 s.
expect_frame() {
  local before start
  before=$(swaps)
  start=$(now_ms)
  "$xpoke" expose "$1"
  while [ "$(swaps)" -le "$before" ] && [ $(($(now_ms) - start)) -lt 1000 ]; do sleep 0.01; done
  [ "$(swaps)" -gt "$before" ] || fail "$2: no frame within 1 s of an expose"
}

main_title='F1 - Pomoc$'

# The one line the program ends with when its X server goes (the program: the
# demo, or another that stands in for it).
program_name=$(basename "$demo")
display_line() { grep -Eqx "$program_name: (cannot open|lost the connection to) display \"$DISPLAY\"" "$1"; }

# own_x: a new Xvfb of this script's own (it may be killed); exports DISPLAY, sets xpid.
own_x() {
  start_xvfb_apart "$work" 1280x1024x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  xpid=$x_pid
  pids+=("$xpid")
  export XDG_RUNTIME_DIR="$work"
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
no-display | no-wayland-display)
  # Each line: the display settings, on top of none at all (DISPLAY,
  # WAYLAND_DISPLAY and QT_QPA_PLATFORM unset). Each runs in a session's
  # runtime directory, as a Wayland client needs it; X's also outside any
  # session, without one.
  if [ "$case_name" = no-display ]; then
    runtimes=(session none)
    # The last: a name longer than any fixed line would hold.
    lines=$'\nDISPLAY=\nDISPLAY=:65001\nDISPLAY=nowhere:3'$'\nDISPLAY='"$(printf 'n%.0s' {1..600})"':3'
  else
    runtimes=(session)
    lines=$'QT_QPA_PLATFORM=wayland\nQT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=nowhere\nWAYLAND_DISPLAY=nowhere'
  fi
  for runtime in "${runtimes[@]}"; do
    if [ "$runtime" = session ]; then outside=(XDG_RUNTIME_DIR="$work"); else outside=(-u XDG_RUNTIME_DIR); fi
    while read -r -a settings; do
      begin=$(now_ms)
      env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${outside[@]}" "${settings[@]}" "$demo" \
        >"$work/out" 2>"$work/err"
      rc=$?
      took=$(($(now_ms) - begin))
      what="${settings[*]:-nothing set}, runtime directory: $runtime"
      [ "$rc" -eq 1 ] || fail "$what: exit code $rc, not 1"
      [ "$took" -lt 1000 ] || fail "$what: took $took ms"
      [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$what: standard error is not one line: $(cat "$work/err")"
      grep -qi "display" "$work/err" || fail "$what: the message does not name the display: $(cat "$work/err")"
      for setting in "${settings[@]}"; do
        if [[ $setting == DISPLAY=?* ]]; then
          grep -qF "\"${setting#DISPLAY=}\"" "$work/err" || fail "${what:0:80}...: the display's name is cut"
        fi
      done
      [ -s "$work/out" ] && fail "$what: wrote to standard output"
      echo "$what: exit $rc after $took ms: $(cat "$work/err")"
    done <<<"$lines"
  done
  ;;

no-gl-escape | no-gl-close)
  ending=${case_name#no-gl-}
  start_demo QT_XCB_GL_INTEGRATION=none
  grep -qx ' *GLX' <<<"$(xdpyinfo)" && fail "the display offers GLX"
  # The three set-up messages come one after the other, each modal and each
  # before the window is on screen; the first is dismissed with Return, the
  # others with Esc, which must close the box and not the program.
  for n in 1 2 3; do
    box=$(find_window '^orvane-demo$') || { fail "message $n did not appear"; break; }
    [ -z "$(visible "$main_title")" ] || fail "the main window is on screen with message $n"
    grep -q _NET_WM_STATE_MODAL <<<"$(xprop -id "$box" _NET_WM_STATE)" || fail "message $n is not modal"
    if [ $n -eq 1 ]; then press "$box" Return; else press "$box" Escape; fi
    wait_gone "$box" '^orvane-demo$' || fail "message $n stays on screen"
  done
  win=$(find_window "$main_title") || fail "the window did not show after the messages"
  title=$(xdotool getwindowname "$win" 2>/dev/null)
  [ "$title" = "Orvane, OpenGL ,   F1 - Pomoc" ] || fail "caption is '$title'"
  [ -z "$(visible '^orvane-demo$')" ] || fail "a fourth message"
  if [ "$ending" = escape ]; then
    press "$win" Escape
  else
    # openbox's close binding: the close command, not Esc, to the window it has activated.
    activate "$win" || fail "the window manager did not activate the window"
    xdotool key alt+F4
  fi
  wait_exit "$pid" 5000
  [ "$rc" = 0 ] || fail "exit code $rc; stderr: $(cat "$work/err")"
  echo "no GL, ended by $ending: exit $rc"
  ;;

no-wm)
  start_demo
  win=$(find_window "$main_title")
  [ -n "$win" ] || { fail "the window did not show without a window manager"; exit 1; }
  expect_frame "$win" "after start"
  xdotool mousemove --window "$win" 100 100
  for n in 1 2 3; do
    press "$win" Return
    sleep 0.2
    kill -0 "$pid" 2>/dev/null || { fail "Enter $n ended the program"; break; }
    expect_frame "$win" "after Enter $n"
  done
  xdotool mousemove --window "$win" 300 200 mousedown 1 mousemove --window "$win" 360 230 mouseup 1
  expect_frame "$win" "after a drag"
  # No window manager would ever map a box "iconified" so again.
  press "$win" F1
  box=$(find_window '^TOrvane$')
  if [ -n "$box" ]; then
    "$xpoke" forge-iconic "$box"
    sleep 0.5  # an unmap is judged after a moment
  else
    fail "the about box did not open"
  fi
  press "$win" Escape
  wait_exit "$pid" 5000
  [ "$rc" = 0 ] || fail "Esc: exit code $rc; stderr: $(cat "$work/err")"
  echo "no window manager: window shown, 3 Enters, exit $rc"
  ;;

bad-settings)
  # Settings that cannot give the program its window: one line naming the
  # program and the setting (the last on the line), exit 1, at once. The
  # backend named must be one there is; under Qt the platform it takes must be
  # X11 or Wayland and the scale it ends up with must lie from 0.1 to 10.
  # Cases of a backend the build leaves out (ORVANE_BACKENDS) are skipped.
  built() { [[ $1 != ORVANE_PLATFORM=x11 && $1 != ORVANE_PLATFORM=qt || " ${ORVANE_BACKENDS:-x11 qt} " == *" ${1#*=} "* ]]; }
  while read -r -a settings; do
    built "${settings[0]}" || continue
    setting=${settings[-1]}
    start "$demo" "${settings[@]}"
    wait_exit "$pid" 2000
    [ "$rc" = 1 ] || fail "$setting: exit code $rc, not 1"
    [ "$took_ms" -lt 1000 ] || fail "$setting: took $took_ms ms"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$setting: standard error is not one line: $(cat "$work/err")"
    grep -q "^orvane-demo: .*${setting%%=*}" "$work/err" || fail "$setting: the line names neither: $(cat "$work/err")"
    [ -s "$work/out" ] && fail "$setting: wrote to standard output"
    echo "${settings[*]}: exit $rc after $took_ms ms: $(cat "$work/err")"
  done <<'CASES'
ORVANE_PLATFORM=bogus
ORVANE_PLATFORM=wayland
ORVANE_PLATFORM=qt QT_QPA_PLATFORM=linuxfb
ORVANE_PLATFORM=qt QT_QPA_PLATFORM=offscreen
ORVANE_PLATFORM=qt QT_QPA_PLATFORM=vnc
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=0
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=nan
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=-2
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=0.05
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=10.5
ORVANE_PLATFORM=qt QT_SCREEN_SCALE_FACTORS=100
CASES
  # What lies inside the rule still shows the window, and Esc ends it with 0;
  # the X11 backend has no toolkit, so Qt's settings do not touch it.
  while read -r -a settings; do
    built "${settings[0]}" || continue
    start_demo "${settings[@]}"
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "${settings[*]}: the window did not show: $(cat "$work/err")"; kill -9 "$pid"; continue; }
    press "$win" Escape
    wait_exit "$pid" 5000
    [ "$rc" = 0 ] || fail "${settings[*]}: exit code $rc after Esc; stderr: $(cat "$work/err")"
    echo "${settings[*]}: window shown, Esc, exit $rc"
  done <<'CASES'
ORVANE_PLATFORM=qt QT_QPA_PLATFORM=xcb;linuxfb
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=0.1
ORVANE_PLATFORM=qt QT_SCALE_FACTOR=3
ORVANE_PLATFORM=x11 QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=0
CASES
  ;;

x-dies)
  for moment in idle coasting about-box; do
    own_x
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$moment: the window did not show"; kill -9 "$xpid"; continue; }
    case $moment in
      idle)
        settled || fail "$moment: the program did not settle before the kill"
        ;;
      coasting)
        coasting "$win" || fail "$moment: no free rotation before the kill"
        ;;
      about-box)
        press "$win" F1
        [ -n "$(find_window '^TOrvane$')" ] || fail "$moment: the about box did not open"
        ;;
    esac
    kill -9 "$xpid"
    wait "$xpid" 2>/dev/null
    wait_exit "$pid" 3000
    if [ "$rc" = timeout ]; then
      fail "$moment: still running 3 s after the X server died"
    else
      [ "$rc" = 1 ] || fail "$moment: exit code $rc, not 1"
      display_line "$work/err" || fail "$moment: not the display line alone: $(cat "$work/err")"
    fi
    echo "X server killed ($moment): exit $rc after $took_ms ms: $(tail -n1 "$work/err")"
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
    (cd "$work/cwd" && ulimit -c unlimited && exec "$program" 2>"$work/err") &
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
      fail "$what: exit code $rc, not 1; stderr: $(cat "$work/err")"
    elif ! display_line "$work/err"; then
      fail "$what: not the display line alone: $(tr '\n' '|' <"$work/err")"
    else
      ended=$((ended + 1))
    fi
    compgen -G "$work/cwd/core*" >/dev/null && fail "$what: left a core file"
  done
  echo "X server killed 15-85 ms after exec: $ended of $runs runs ended with the display line and exit 1"
  ;;

foreign-messages)
  start_demo
  win=$(find_window "$main_title")
  [ -n "$win" ] || { fail "the window did not show"; exit 1; }
  expect_frame "$win" "after start"
  "$xpoke" flood "$win" 20000
  expect_frame "$win" "right after the messages"
  press "$win" Escape
  wait_exit "$pid" 5000
  [ "$rc" = 0 ] || fail "Esc: exit code $rc"
  [ -s "$work/err" ] && fail "wrote $(wc -l <"$work/err") lines to standard error, the first: $(head -n1 "$work/err")"
  echo "foreign messages: nothing said, exit $rc"
  ;;

unbound-guards)
  rm -f "$work/swaps"
  start "$demo" ORVANE_SWAP_LOG="$work/swaps" LD_PRELOAD="libX11.so.6 libxcb.so.1 $preload"
  win=$(find_window "$main_title")
  [ -n "$win" ] || { fail "the window did not show: $(cat "$work/err")"; exit 1; }
  press "$win" Escape
  wait_exit "$pid" 5000
  [ "$rc" = 0 ] || fail "Esc: exit code $rc"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "^orvane-demo: warning: liborvane's XGetGeometry.* not the ones\? the process binds" "$work/err" ||
    fail "not the one warning line: $(cat "$work/err")"
  echo "unbound guards: $(cat "$work/err")"
  ;;

window-destroyed)
  for moment in idle coasting; do
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$moment: the window did not show"; continue; }
    if [ $moment = coasting ]; then
      coasting "$win" || fail "$moment: no free rotation before the destroy"
    else
      settled || fail "$moment: the program did not settle before the destroy"
    fi
    xdotool windowclose "$win"  # XDestroyWindow, from a client of its own
    at_destroy=$(swaps)
    wait_exit "$pid" 3000
    if [ "$rc" = timeout ]; then
      fail "$moment: still running 3 s after its window was destroyed"
    else
      [ "$rc" = 1 ] || fail "$moment: exit code $rc, not 1"
      [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "window" "$work/err" ||
        fail "$moment: standard error is not one line about the window: $(cat "$work/err")"
      [ "$(swaps)" -le $((at_destroy + 1)) ] ||
        fail "$moment: $(($(swaps) - at_destroy)) frames drawn after the window was destroyed"
    fi
    echo "window destroyed ($moment): exit $rc after $took_ms ms, $(($(swaps) - at_destroy)) frames after: $(cat "$work/err")"
  done
  ;;

box-lost)
  for how in windowclose windowunmap windowminimize; do
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$how: the window did not show"; continue; }
    press "$win" F1
    box=$(find_window '^TOrvane$')
    [ -n "$box" ] || { fail "$how: the about box did not open"; continue; }
    xdotool "$how" "$box"
    sleep 0.5  # an unmap is judged after a moment
    if [ $how = windowminimize ]; then
      # Iconified, the box is still open: the main window stays blocked
      # until the box comes back and is answered.
      press "$win" Escape
      sleep 0.3
      kill -0 "$pid" 2>/dev/null || fail "$how: Esc reached the main window behind an iconified box"
      xdotool windowactivate "$box" 2>/dev/null
      [ -n "$(find_window '^TOrvane$')" ] || fail "$how: the box did not come back"
      press "$box" Return
      wait_gone "$box" '^TOrvane$'
    fi
    [ -z "$(visible '^TOrvane$')" ] || fail "$how: the box is still on screen"
    press "$win" Escape
    wait_exit "$pid" 5000
    [ "$rc" = 0 ] || fail "$how: Esc on the main window after the box: exit code $rc"
    [ -s "$work/err" ] && fail "$how: wrote to standard error: $(cat "$work/err")"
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
      press "$win" Escape
      wait_exit "$pid" 5000
      [ "$rc" = 0 ] || fail "$ending: exit code $rc; stderr: $(cat "$work/err")"
      kill "$xpid"
    else
      kill -9 "$xpid"
      wait "$xpid" 2>/dev/null
      wait_exit "$pid" 3000
      [ "$rc" = 1 ] && display_line "$work/err" ||
        fail "$ending: exit code $rc, stderr: $(cat "$work/err")"
    fi
    wait "$xpid" 2>/dev/null
    echo "_QT_CLOSE_CONNECTION from another client, then $ending: exit $rc after $took_ms ms"
  done
  ;;
off-screen)
  # cpu_ticks PID: the process's user and system time, in clock ticks.
  cpu_ticks() { local s; s=$(<"/proc/$1/stat"); s=${s##*) }; awk '{print $12 + $13}' <<<"$s"; }
  hz=$(getconf CLK_TCK)
  for way in minimised unmapped; do
    start_demo
    win=$(find_window "$main_title")
    [ -n "$win" ] || { fail "$way: the window did not show"; continue; }
    coasting "$win" || fail "$way: no free rotation"
    if [ "$way" = minimised ]; then xdotool windowminimize --sync "$win"; else xdotool windowunmap --sync "$win"; fi
    sleep 0.2 # the frame in flight
    frames=$(swaps) ticks=$(cpu_ticks "$pid") begin=$(date +%s%N)
    sleep 1
    frames=$(($(swaps) - frames)) ticks=$(($(cpu_ticks "$pid") - ticks))
    percent=$((ticks * 100 * 1000000000 / hz / ($(date +%s%N) - begin)))
    [ "$frames" -eq 0 ] || fail "$way: $frames frames while off screen"
    [ "$percent" -lt 5 ] || fail "$way: $percent % of a core while off screen"
    before=$(swaps) back=$(now_ms)
    if [ "$way" = minimised ]; then activate "$win"; else xdotool windowmap "$win"; fi
    while [ "$(swaps)" -le "$before" ] && [ $(($(now_ms) - back)) -lt 1000 ]; do sleep 0.01; done
    took=$(($(now_ms) - back))
    [ "$(swaps)" -gt "$before" ] || fail "$way: no frame within 1 s of its return"
    before=$(swaps)
    sleep 0.3
    [ "$(swaps)" -gt $((before + 5)) ] || fail "$way: the coast did not go on once back"
    echo "$way while coasting: $frames frames and $percent % of a core in 1 s; first frame $took ms after its return"
    kill "$pid"
    wait "$pid" 2>/dev/null
  done
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac
exit $((failures > 0))
