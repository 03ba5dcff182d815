# shellcheck shell=bash
# Sourced by the scripts that bring up an X server of their own (x-session,
# wayland-session --nested, the reliability cases that kill theirs).

# start_xvfb DIR SCREEN: an Xvfb on a free display number (-displayfd writes it
# into DIR/display once the server is up), its log in DIR/xvfb.log. Exports
# DISPLAY and sets x_pid; false when it is not up within 5 s.
start_xvfb() {
  local dir=$1 screen=$2
  rm -f "$dir/display"
  # ORVANE_XVFB_ARGS: more options for the server (-extension GLX: a display without GL).
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${ORVANE_XVFB_ARGS:-} 3>"$dir/display" 2>"$dir/xvfb.log" &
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
