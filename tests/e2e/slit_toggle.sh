#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe with a slit: an extra-button release docks the floating
# window, a style change while docked asks the slit to place it again, a second release
# undocks it to where it was; the settings file follows each step.
# Usage: slit_toggle.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-toggle.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
printf 'zonaro.x: 40\r\nzonaro.y: 30\r\nzonaro.snapwindow: false\r\nzonaro.dockedtoslit: false\r\n' >"$work/zonaro.rc"
printf 'borderWidth: 4\r\n' >"$work/wide.style"
cat >"$work/run.script" <<SCRIPT
wait 300
mouse 0 WM_XBUTTONUP
wait 200
style $work/wide.style
wait 200
mouse 0 WM_XBUTTONUP
wait 200
stop
SCRIPT

run_quarn --slit --script "$work/run.script" "$work/zonaro.dll"

expect_in_order "slit add" "status Zonaro -> Docked! (slit mode)" "reconfigure" "slit update" "slit remove" \
             "status Zonaro -> Undocked! (plugin mode)" "unsubscribe 10103,10901,0"
[ "$(grep -c '^slit ' "$work/events.log")" -eq 3 ] || fail "slit messages other than add, update, remove"
! grep -q '^errorbox \|^write ' "$work/events.log" || fail "an error box or a failed write"

rcText="$(tr -d '\r' <"$work/zonaro.rc")"
for line in "zonaro.x: 40" "zonaro.y: 30" "zonaro.dockedtoslit: false"; do
  grep -qxF -- "$line" <<<"$rcText" || fail "settings lack '$line': $rcText"
done
echo "slit_toggle: ok"
