#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe with a slit, driven as a person would: commands broadcast,
# the context menu opened and an item chosen, docked into the slit by command and back out by
# the extra mouse button; then the event log and the settings file are checked.
# Usage: commands_menu_dock.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-commands.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true
         echo "--- zonaro.rc:"; cat "$work/zonaro.rc" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
printf '%s\r\n' "*WorldTime alpha + 1 EU" "*WorldTime beta - 5 US" "*WorldTime gamma + 9 JP" >"$work/zonaro.ini"
printf '%s\r\n' "zonaro.x: 40" "zonaro.y: 50" "zonaro.12hour.display: false" "zonaro.autocycle: false" \
  "zonaro.dockedtoslit: false" "zonaro.selected: alpha" >"$work/zonaro.rc"
cat >"$work/run.script" <<'SCRIPT'
wait 300
broadcast @Zonaro ChangeTo BETA
broadcast @Zonaro toggle12hourdisplay extra words
broadcast @Zonaro ToggleAutoCycle
broadcast @Zonaro ToggleAutoCycle
broadcast @Zonaro ChangeTo nowhere
menu 0 choose @Zonaro ChangeTo gamma
wait 300
broadcast @Zonaro ToggleDockedToSlit
wait 200
reconfigure
wait 200
mouse 0 WM_XBUTTONUP
wait 200
stop
SCRIPT

run_quarn --slit --script "$work/run.script" "$work/zonaro.dll"

expect_in_order "status Zonaro -> beta selected!" "status Zonaro -> 12 hour display enabled!" \
             "status Zonaro -> AutoCycle enabled!" "status Zonaro -> AutoCycle disabled!" \
             "status Zonaro -> Could not find \"nowhere\"!" "menu show" "broadcast @Zonaro ChangeTo gamma" \
             "status Zonaro -> gamma selected!" "slit add" "status Zonaro -> Docked! (slit mode)" \
             "reconfigure" "slit update" "slit remove" "status Zonaro -> Undocked! (plugin mode)"
# The zone menu lists the three zones, beta checked at the time the menu was built.
grep -q '^menu | *item beta|@Zonaro ChangeTo beta|checked' "$work/events.log" || fail "menu did not check beta"
! grep -q '^script error' "$work/events.log" || fail "a script line failed"
! grep -q '^errorbox ' "$work/events.log" || fail "an error box came up"
[ "$(grep -c '^slit remove$' "$work/events.log")" -eq 1 ] || fail "removed from the slit more than once"

tr -d '\r' <"$work/zonaro.rc" >"$work/rc.txt"
for line in "zonaro.x: 40" "zonaro.y: 50" "zonaro.12hour.display: true" "zonaro.autocycle: false" \
            "zonaro.dockedtoslit: false" "zonaro.selected: gamma"; do
  grep -qxF -- "$line" "$work/rc.txt" || fail "settings file lacks '$line'"
done
echo "commands_menu_dock: ok"
