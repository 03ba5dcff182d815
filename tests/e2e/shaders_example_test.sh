#!/usr/bin/env bash
# examples/shaders, built in the tree, under X: its core-profile cube shows,
# a real left drag turns it, and S saves each frame (SaveFrame) as the window
# shows it. Run on each backend (ORVANE_PLATFORM).
# shaders_example_test.sh PROGRAM
set -eu
program=$1
source "$(dirname "$0")/../support/test_script.sh"
work=$(mktemp -d)
trap 'kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
cd "$work"

# The share of pixels in the PNG that are not the dark blue background, and
# the picture's hash.
describe() {
  python3 - "$1" <<'PY'
import hashlib, struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
pos, idat, width, height = 8, b'', 0, 0
while pos < len(data):
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b'IHDR':
        width, height, depth, colour = struct.unpack('>IIBB', body[:10])
        assert (depth, colour) == (8, 2), 'RGB, 8 bits'
    elif kind == b'IDAT':
        idat += body
    pos += 12 + length
raw, stride, rows, prev = zlib.decompress(idat), width * 3, [], bytearray(width * 3)
for y in range(height):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = line[i - 3] if i >= 3 else 0
        b = prev[i]
        c = prev[i - 3] if i >= 3 else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + b) & 255
        elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(bytes(line))
    prev = line
pixels = b''.join(rows)
cube = sum(1 for i in range(0, len(pixels), 3) if pixels[i:i + 3] != b'\x10\x20\x40')
print(f'{width}x{height} {cube * 100 // (width * height)} {hashlib.md5(pixels).hexdigest()}')
PY
}

start "$program" XDG_RUNTIME_DIR="$work"
win=$(window '^Orvane shaders$' 15) || { cat "$work/err" >&2; fail "no window"; }
sleep 0.5
press "$win" s
for _ in $(seq 100); do [ -s orvane-shaders.png ] && break; sleep 0.05; done
[ -s orvane-shaders.png ] || fail "S saved no frame"
mv orvane-shaders.png before.png
read -r size share before < <(describe before.png)
echo "before the drag: $size, cube on $share % of the frame"
[ "$share" -ge 3 ] || fail "the cube does not show: $share %"

# A left drag of 150 pixels: a turn of 30 degrees about y.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove --window "$win" 200 200 mousedown 1
for step in $(seq 10 10 150); do xdotool mousemove --window "$win" $((200 + step)) 200; sleep 0.01; done
xdotool mouseup 1
sleep 0.3
press "$win" s
for _ in $(seq 100); do [ -s orvane-shaders.png ] && break; sleep 0.05; done
[ -s orvane-shaders.png ] || fail "S saved no frame after the drag"
read -r size share after < <(describe orvane-shaders.png)
echo "after the drag: $size, cube on $share % of the frame"
[ "$before" != "$after" ] || fail "the drag did not turn the cube"
[ "$share" -ge 3 ] || fail "the cube does not show after the drag: $share %"
cp before.png orvane-shaders.png "${ORVANE_SHADERS_FRAMES:-$work}/" 2>/dev/null || true

press "$win" Escape
wait_exit "$pid" 5000
[ "$rc" = 0 ] || { cat "$work/err" >&2; fail "exit status $rc"; }
[ ! -s "$work/err" ] || { cat "$work/err" >&2; fail "output on stderr"; }
echo "PASS"
