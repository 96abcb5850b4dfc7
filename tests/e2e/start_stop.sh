#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe, from a fresh folder: it starts, shows a picture, and stops
# with the host seeing the subscription, stickiness and their undoing in that order.
# Usage: start_stop.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-start.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
cat >"$work/run.script" <<SCRIPT
# Long enough for the first clock tick and paint.
wait 700
screenshot 0 $work/shot.png
stop
SCRIPT

run_quarn --script "$work/run.script" "$work/zonaro.dll"
[ -s "$work/events.log" ] || fail "no event log"

expect_in_order "subscribe 10103,10901,0" "sticky make" "screenshot Z:${work//\//\\}\\shot.png" \
                "unsubscribe 10103,10901,0" "sticky remove"
! grep -q '^errorbox ' "$work/events.log" || fail "an error box came up"
! grep -q '^slit ' "$work/events.log" || fail "slit message without a slit"
! grep -q '^plugin ' "$work/events.log" || fail "the plugin failed to load or start"

# The picture: a real PNG of the window's size with more than one colour in it.
python3 - "$work/shot.png" <<'PY' || fail "screenshot is not a non-trivial PNG"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "signature"
width, height, depth, kind = struct.unpack(">IIBB", data[16:26])
assert depth == 8 and kind == 2 and 8 <= width <= 1024 and 8 <= height <= 768, (width, height)
at, idat = 8, b""
while at < len(data):
    length, tag = struct.unpack(">I4s", data[at:at + 8])
    body = data[at + 8:at + 8 + length]
    assert zlib.crc32(tag + body) == struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0], tag
    if tag == b"IDAT":
        idat += body
    at += 12 + length
raw = zlib.decompress(idat)
row = 1 + 3 * width
pixels = {raw[y * row + 1 + 3 * x:y * row + 4 + 3 * x] for y in range(height) for x in range(width)}
assert len(pixels) > 1, "one colour only"
print("screenshot %dx%d, %d colours" % (width, height, len(pixels)))
PY
echo "start_stop: ok"
