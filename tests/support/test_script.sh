# shellcheck shell=bash disable=SC2034  # pid, rc and took_ms are the sourcing script's to read
# Shared by the tests' shell scripts: reporting, and a program under X driven
# as a user would (started, its windows waited for, keys pressed, its end
# waited for). The sourcing script sets work, its temporary directory, before
# it starts a program; a script that counts failures instead of stopping at
# the first defines its own fail() after sourcing this.
support_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
wait_window="$support_dir/wait-window"
pids=()

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }
# run LOG COMMAND...: quiet unless it fails.
run() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || { cat "$log" >&2; fail "$*"; }
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start PROGRAM [NAME=VALUE...]: runs it in the background with those variables,
# its output in $work/out and $work/err; sets pid (and adds it to pids).
start() {
  local program=$1
  shift
  env "$@" "$program" >"$work/out" 2>"$work/err" &
  pid=$!
  pids+=("$pid")
}

# wait_exit PID LIMIT_MS: waits for the program to end; sets rc to its exit
# code, or to "timeout" (then it is killed), and took_ms.
wait_exit() {
  local p=$1 limit=$2 begin
  begin=$(now_ms)
  while kill -0 "$p" 2>/dev/null && [ $(($(now_ms) - begin)) -lt "$limit" ]; do sleep 0.01; done
  took_ms=$(($(now_ms) - begin))
  if kill -0 "$p" 2>/dev/null; then
    rc=timeout
    kill -9 "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  else
    rc=0
    wait "$p" || rc=$?
  fi
}

# visible REGEX: the visible windows whose title matches, one id a line.
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null; }

# window REGEX [SECONDS]: the first visible window whose title matches, waited
# for up to SECONDS (10); false when none comes.
window() { "$wait_window" "${2:-10}" --onlyvisible --name "$1"; }

# wait_gone WINDOW REGEX: waits up to 5 s until WINDOW is no longer among the
# visible windows whose title matches; false when it still is.
wait_gone() {
  for _ in $(seq 250); do
    grep -qx "$1" <<<"$(visible "$2")" || return 0
    sleep 0.02
  done
  return 1
}

# sized WINDOW WxH: waits up to 5 s until WINDOW's own area is W x H pixels.
sized() {
  for _ in $(seq 250); do
    [ "$(xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Geometry: //p')" = "$2" ] && return 0
    sleep 0.02
  done
  echo "window $1 is $(xdotool getwindowgeometry "$1" 2>/dev/null | sed -n 's/^ *Geometry: //p'), not $2" >&2
  return 1
}

# focused WINDOW: waits up to 5 s until WINDOW has the input focus, giving it
# the focus directly (again every half second: a window manager busy mapping
# may take it back); false when it does not get it.
focused() {
  local i
  for i in $(seq 0 249); do
    [ $((i % 25)) -eq 0 ] && { xdotool windowfocus "$1" 2>/dev/null || true; }
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.02
  done
  echo "window $1 did not get the focus (it is on $(xdotool getwindowfocus 2>/dev/null))" >&2
  return 1
}

# press WINDOW KEYS...: real key presses (XTest) once WINDOW has the input
# focus, as works with and without a window manager; false when it has not.
press() {
  local w=$1
  shift
  focused "$w" || return 1
  xdotool key --clearmodifiers --delay 50 "$@"
}

# activate WINDOW: asks the window manager to make it the active window, as a
# click on it would, and waits up to 5 s until the manager says it is and the
# window has the focus; its own key bindings (Alt+F4) then act on it. False
# when that does not come.
activate() {
  local i
  for i in $(seq 0 249); do
    [ $((i % 25)) -eq 0 ] && { xdotool windowactivate "$1" >/dev/null 2>&1 || true; }
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
    sleep 0.02
  done
  echo "the window manager did not activate window $1 (active: $(xdotool getactivewindow 2>/dev/null))" >&2
  return 1
}
