#!/usr/bin/env bash
# snapshot_test.sh DEMO X_SESSION PNG_COMPARE
# orvane-demo --snapshot: the first frame on the headless backend with no
# display at all is the X11 backend's first frame. At the form's own size the
# two are the same pixels. Sized anew by --size before the first show, Mesa
# (llvmpipe) draws 2 of the 230400 pixels one level apart, at the sphere's
# pole where its 30 meridians meet: the tolerance below is that, no more.
# --size sizes the frame; bad options and
# a file that cannot be written are one line and a failure; and with no
# display and nothing asked, the demo still ends with the display line.
set -euo pipefail
demo=$1 session=$2 compare=$3
# shellcheck source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY)

step "the first frame on headless and on X11 (an Xvfb without a window manager)"
for size in "" 640x360; do
  args=(--snapshot "$work/headless.png") xargs=(--snapshot "$work/x11.png")
  [ -n "$size" ] && args+=(--size "$size") xargs+=(--size "$size")
  "${nodisplay[@]}" ORVANE_PLATFORM=headless "$demo" "${args[@]}" || fail "headless ${size:-default size}: exit $?"
  ORVANE_PLATFORM=x11 "$session" -- "$demo" "${xargs[@]}" || fail "x11 ${size:-default size}: exit $?"
  want=${size:-870x500}
  dims=$(od -An -tu1 -j16 -N8 "$work/headless.png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "$want" ] || fail "headless frame is $dims, not $want"
  differ=$("$compare" "$work/headless.png" "$work/x11.png") || fail "cannot compare the frames"
  echo "${size:-870x500}: $differ"
  read -r pixels _ _ _ _ levels <<<"$differ"
  if [ -z "$size" ] && [ "$pixels" -ne 0 ] || [ "$pixels" -gt 4 ] || [ "$levels" -gt 1 ]; then
    mkdir -p snapshot_test_failed && cp "$work"/*.png snapshot_test_failed/
    fail "${size:-default size}: the headless frame is not the X11 frame (both in $PWD/snapshot_test_failed)"
  fi
done

step "bad options and an unwritable file: one line, a failure"
check() {  # check STATUS PATTERN ARGS...
  local want=$1 pattern=$2 rc=0
  shift 2
  "${nodisplay[@]}" ORVANE_PLATFORM=headless "$demo" "$@" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq "$want" ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q -- "$pattern" "$work/err" ||
    fail "$*: exit $rc, $(cat "$work/err")"
}
check 2 "needs a value" --snapshot
check 2 "is not WIDTHxHEIGHT" --snapshot "$work/a.png" --size 0x10
check 2 "is not WIDTHxHEIGHT" --snapshot "$work/a.png" --size 64x
check 2 "without --snapshot" --size 64x64
check 2 "unknown option" --snapshot "$work/a.png" --fast 1
check 1 "cannot write the frame to $work/none/a.png" --snapshot "$work/none/a.png"

step "no display and nothing asked: the display line and 1"
rc=0
"${nodisplay[@]}" -u ORVANE_PLATFORM "$demo" --snapshot "$work/a.png" 2>"$work/err" || rc=$?
[ "$rc" -eq 1 ] && grep -q "no display" "$work/err" || fail "exit $rc, $(cat "$work/err")"
[ ! -e "$work/a.png" ] || fail "a frame was written with no backend asked for"
echo "snapshot test passed"
