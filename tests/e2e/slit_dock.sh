#!/usr/bin/env bash
# The real zonaro.dll started by a host with a slit and the docked setting on: the slit takes
# the window after it is made sticky, holds it while it is shown, and gives it back at stop.
# Usage: slit_dock.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-slit.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
printf 'zonaro.dockedtoslit: true\r\n' >"$work/zonaro.rc"
cat >"$work/run.script" <<SCRIPT
wait 700
screenshot 0 $work/docked.bmp
stop
SCRIPT

run_quarn --slit --script "$work/run.script" "$work/zonaro.dll"

expect_in_order "subscribe 10103,10901,0" "sticky make" "slit add" "screenshot Z:${work//\//\\}\\docked.bmp" \
             "slit remove" "unsubscribe 10103,10901,0" "sticky remove"
[ "$(grep -c '^slit add$' "$work/events.log")" -eq 1 ] || fail "docked more than once"
! grep -q '^errorbox ' "$work/events.log" || fail "an error box came up"

# A 24-bit BMP of the docked window, with more than one colour.
python3 - "$work/docked.bmp" <<'PY' || fail "docked screenshot is not a non-trivial BMP"
import struct, sys
data = open(sys.argv[1], "rb").read()
assert data[:2] == b"BM" and struct.unpack("<I", data[2:6])[0] == len(data), "header"
offset = struct.unpack("<I", data[10:14])[0]
width, height = struct.unpack("<ii", data[18:26])
bits = struct.unpack("<H", data[28:30])[0]
height = abs(height)
assert bits == 24 and width > 0 and height > 0, (width, height, bits)
stride = (width * 3 + 3) & ~3
pixels = {data[offset + y * stride + 3 * x:offset + y * stride + 3 * x + 3] for y in range(height) for x in range(width)}
assert len(pixels) > 1, "one colour only"
print("docked screenshot %dx%d, %d colours" % (width, height, len(pixels)))
PY
echo "slit_dock: ok"
