#!/bin/bash
# The clipboard's text outlives the program where a clipboard manager runs
# (xfce4-clipman, which owns CLIPBOARD_MANAGER): a short text and a megabyte,
# read back with xclip after the program has ended.
# Usage: clipboard_manager_test.sh OWNER_PROGRAM SELECTION_PEER
set -u
owner=$1 peer=$2
xfce4-clipman >/dev/null 2>&1 &
manager=$!
trap 'kill $manager 2>/dev/null; wait $manager 2>/dev/null' EXIT
"$peer" wait-owner CLIPBOARD_MANAGER || { echo "xfce4-clipman took no CLIPBOARD_MANAGER"; exit 1; }
failed=0
cd "$(mktemp -d)" || exit 1
cases=("kept after exit: zażółć" --megabyte)
# Qt's own hand-over of a megabyte does not reach xfce4-clipman in Qt's time
# ("Unable to receive an event from the clipboard manager"): the short text
# alone there.
[ "${ORVANE_PLATFORM:-}" = qt ] && cases=("kept after exit: zażółć")
# One case: the program sets the text and ends, then xclip reads it.
keeps() {
  local case=$1 attempt
  "$owner" "$case" || { echo "FAIL: the program could not set the clipboard ($case)"; return 1; }
  if [ "$case" = --megabyte ]; then
    "$owner" --print-megabyte >expected.txt
  else
    printf '%s' "$case" >expected.txt
  fi
  # The manager owns the clipboard now; it may take a moment after the hand-over.
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    timeout 10 xclip -selection clipboard -o >got.txt 2>/dev/null && cmp -s got.txt expected.txt && break
    sleep 0.3
  done
  if cmp -s got.txt expected.txt; then
    echo "ok: $(wc -c <got.txt) bytes readable after the program ended ($case)"
  else
    echo "FAIL: $(wc -c <got.txt) bytes read after the program ended, $(wc -c <expected.txt) expected ($case)"
    return 1
  fi
}
for case in "${cases[@]}"; do
  keeps "$case" && continue
  # xfce4-clipman never acknowledges Qt's hand-over: Qt waits its fixed 5 s
  # every time, and the text lives on if the manager took it meanwhile, which
  # a manager starved by a busy machine can miss. So on Qt, once more.
  if [ "${ORVANE_PLATFORM:-}" = qt ]; then
    echo "note: once more, as Qt's hand-over is timed"
    keeps "$case" && continue
  fi
  failed=1
done
exit $failed
