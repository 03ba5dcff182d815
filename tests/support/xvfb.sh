# shellcheck shell=bash
# Sourced by the scripts that bring up an X server of their own (x-session,
# wayland-session --nested, the reliability cases that kill theirs).

# start_xvfb DIR SCREEN [NUMBER]: an Xvfb on a free display number, or on
# NUMBER (-displayfd writes it into DIR/display once the server is up), its
# log in DIR/xvfb.log. Exports DISPLAY and sets x_pid; false when it is not up
# within 5 s.
start_xvfb() {
  local dir=$1 screen=$2 number=${3:-}
  rm -f "$dir/display"
  # ORVANE_XVFB_ARGS: more options for the server (-extension GLX: a display without GL).
  # shellcheck disable=SC2086
  Xvfb ${number:+":$number"} -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${ORVANE_XVFB_ARGS:-} \
    3>"$dir/display" 2>"$dir/xvfb.log" &
  x_pid=$!
  for _ in $(seq 100); do
    if [ -s "$dir/display" ]; then
      DISPLAY=":$(head -n1 "$dir/display")"
      export DISPLAY
      return 0
    fi
    kill -0 "$x_pid" 2>/dev/null || break
    sleep 0.05
  done
  return 1
}

# start_xvfb_apart DIR SCREEN: start_xvfb on a number of its own, far above
# those that the servers started without one take (the lowest free). For a
# server that is to be killed while a program may still be on its way to
# it: once a server is gone its number is free at once, and that program
# must find no server there rather than the next test's.
start_xvfb_apart() {
  local _
  for _ in 1 2 3 4 5; do
    start_xvfb "$1" "$2" $((1000 + RANDOM % 30000)) && return 0
  done
  return 1
}
