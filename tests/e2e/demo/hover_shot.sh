#!/usr/bin/env bash
# The demo's tooltip step: while the real zonaro.dll runs in Quarn.exe, hover-shot rests the
# mouse on the clock, finds the clock's tooltip (a top-level window of the plugin's process)
# and saves the screen around both, so the screenshot holds more than the clock alone.
# Usage: hover_shot.sh QUARN_EXE ZONARO_DLL SOURCE_DIR HOVER_SHOT_EXE
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"; hover="$4"
work="$(mktemp -d /tmp/zonaro-e2e-hover.XXXXXX)"
host=""
cleanup() { [ -z "$host" ] || wait "$host" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- hover-shot:"; cat "$work/hover.out" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
cp "$src/docs/sample/zonaro.ini" "$src/docs/styles/dark.style" "$work/"
printf '%s\r\n' "zonaro.x: 20" "zonaro.y: 20" "zonaro.alwaysontop: true" "zonaro.snapwindow: true" \
  "zonaro.autocycle: false" "zonaro.selected: London" >"$work/zonaro.rc"
printf '%s\r\n' "wait 10000" "stop" >"$work/run.script"

( cd "$work" && ZONARO_WINE_TIMEOUT=90 "$src/scripts/wine-run.sh" "$quarn" --style "$work/dark.style" \
    --log "$work/events.log" --script "$work/run.script" "$work/zonaro.dll" >"$work/host.out" 2>&1 ) &
host=$!
rc=0
( cd "$work" && ZONARO_WINE_TIMEOUT=60 "$src/scripts/wine-run.sh" "$hover" "$work/tooltip.png" 30 \
    >"$work/hover.out" 2>&1 ) || rc=$?
[ "$rc" -eq 0 ] || fail "hover-shot exited with $rc"
[ -s "$work/tooltip.png" ] || fail "no screenshot"
# "hover-shot: PATH (W x H)": the clock alone is about 30 pixels high, its tooltip of 16 zones
# several times that.
height="$(sed -nE 's/.*\(([0-9]+) x ([0-9]+)\).*/\2/p' "$work/hover.out")"
[ -n "$height" ] && [ "$height" -gt 150 ] || fail "the screenshot is ${height:-?} pixels high: no tooltip in it"
host_rc=0
wait "$host" || host_rc=$?
host=""
[ "$host_rc" -eq 0 ] || fail "Quarn.exe exited with $host_rc: $(cat "$work/host.out")"
echo "hover_shot: ok (${height} pixels high)"
