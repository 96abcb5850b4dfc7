#!/usr/bin/env bash
# Quarn.exe's pictures of what a person sees beyond the clock, with the real zonaro.dll: the
# right-click menu held open with a submenu opened from the keyboard, an error box held open
# for as long as the script says and saved as it closes, and the slit with the clock docked in it.
# Usage: script_pictures.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-pictures.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; grep -v '^menu |' "$work/events.log" 2>/dev/null || true; exit 1; }
host() { echo "Z:${1//\//\\}"; }

# size PNG: "WIDTH HEIGHT COLOURS" of a PNG the host saved.
size() {
  python3 - "$src/tests/page" "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_image import read_png
width, height, channels, rows = read_png(sys.argv[2])
colours = {bytes(row[x:x + channels]) for row in rows for x in range(0, width * channels, channels)}
print(width, height, len(colours))
PY
}

cp "$dll" "$work/zonaro.dll"
cp "$(dirname "$dll")/zonaro-fetch.exe" "$work/"
cp "$src/docs/sample/zonaro.ini" "$work/zonaro.ini"
# Port 1 of the loopback address refuses, so Synchronize fails at once with a box.
printf '%s\r\n' "zonaro.x: 40" "zonaro.y: 40" "zonaro.autocycle: false" \
  "zonaro.online.url: http://127.0.0.1:1/online.ini" >"$work/zonaro.rc"
cat >"$work/run.script" <<SCRIPT
wait 500
screenshot 0 $work/clock.png
menu 0 screenshot $work/menu.png
menu 0 screenshot $work/config.png Configuration
menu 0 screenshot $work/none.png No Such Submenu
broadcast after the menus
errorbox hold 5000
errorbox screenshot $work/box.png
broadcast @Zonaro Synchronize
broadcast after the held box
errorbox hold 0
broadcast @Zonaro Synchronize
stop
SCRIPT
( run_quarn --script "$work/run.script" "$work/zonaro.dll" ) &
quarn_pid=$!
# While the held box is open the script waits: 1.5 s after the box came up (the usual box
# closes after 0.6 s), the line after it has not run yet.
for _ in $(seq 300); do grep -q '^errorbox ' "$work/events.log" 2>/dev/null && break; sleep 0.1; done
sleep 1.5
cp "$work/events.log" "$work/while-held.log"
wait "$quarn_pid" || fail "Quarn.exe failed"
grep -q '^errorbox ' "$work/while-held.log" || fail "no box came up"
! grep -qxF "broadcast after the held box" "$work/while-held.log" || fail "the held box closed within 1.5 s"

# Each menu was shown, pictured (or not) and closed before the next line ran.
expect_in_order "screenshot $(host "$work/clock.png")" "screenshot $(host "$work/menu.png")" \
  "screenshot $(host "$work/config.png")" "screenshot failed $(host "$work/none.png")" "broadcast after the menus"
[ "$(sed -n "1,$(at "broadcast after the menus")p" "$work/events.log" | grep -c '^menu show$')" -eq 3 ] ||
  fail "not three menus shown before the line after them"
[ ! -e "$work/none.png" ] || fail "a picture was saved for a submenu the menu does not have"
read -r cw ch _ <<<"$(size "$work/clock.png")"
read -r mw mh mc <<<"$(size "$work/menu.png")"
read -r sw sh sc <<<"$(size "$work/config.png")"
# The menu opens at the clock's lower right corner: the picture holds the clock and a menu
# of six lines below it; the Configuration submenu opens to the right of the menu.
[ "$mw" -gt "$cw" ] && [ "$mh" -gt $((ch + 80)) ] && [ "$mc" -gt 2 ] || fail "the menu picture is ${mw}x${mh} ($mc colours), the clock ${cw}x${ch}"
[ "$sw" -gt $((mw + 60)) ] && [ "$sh" -ge "$mh" ] && [ "$sc" -gt 2 ] || fail "the picture with the submenu is ${sw}x${sh}, without ${mw}x${mh}"

# The held box was pictured as it closed; the box after "hold 0" was not pictured.
expect_in_order "broadcast @Zonaro Synchronize" "screenshot $(host "$work/box.png")" "broadcast after the held box"
[ "$(grep -c '^errorbox Zonaro' "$work/events.log")" -eq 2 ] || fail "not one box per Synchronize"
[ "$(grep -c '^screenshot' "$work/events.log")" -eq 5 ] || fail "the second box was pictured too"
read -r bw bh bc <<<"$(size "$work/box.png")"
[ "$bw" -gt 150 ] && [ "$bh" -gt 60 ] && [ "$bc" -gt 2 ] || fail "the box picture is ${bw}x${bh} ($bc colours)"

# The slit holds the docked clock alone, at the screen's right edge: its picture is the
# clock with 16 pixels of the screen above, below and to its left.
printf 'zonaro.dockedtoslit: true\r\n' >"$work/zonaro.rc"
cat >"$work/slit.script" <<SCRIPT
wait 700
screenshot 0 $work/docked.png
screenshot slit $work/slit.png
stop
SCRIPT
run_quarn --slit --script "$work/slit.script" "$work/zonaro.dll"
expect_in_order "slit add" "screenshot $(host "$work/docked.png")" "screenshot $(host "$work/slit.png")"
read -r dw dh _ <<<"$(size "$work/docked.png")"
read -r lw lh lc <<<"$(size "$work/slit.png")"
[ "$lw" -eq $((dw + 16)) ] && [ "$lh" -eq $((dh + 32)) ] && [ "$lc" -gt 2 ] || fail "the slit picture is ${lw}x${lh} ($lc colours), the docked clock ${dw}x${dh}"
echo "script_pictures: ok (menu ${mw}x${mh}, with Configuration ${sw}x${sh}, box ${bw}x${bh}, slit ${lw}x${lh})"
