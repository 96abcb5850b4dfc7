#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe, its URL on our loopback server: choosing "Online mode" in
# the menu downloads the shared list and shows its zones; "Synchronize..." against a server
# that answers 404 keeps that list and says why; the setting and the copy are as expected.
# Usage: online_menu.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
if [ -z "${ZONARO_HTTP_PORT:-}" ]; then
  exec "$src/scripts/with-loopback-server.sh" bash "$0" "$@"
fi
work="$(mktemp -d /tmp/zonaro-e2e-online.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
cp "$(dirname "$dll")/zonaro-fetch.exe" "$work/"
printf '%s\r\n' "*WorldTime local + 3 EU" >"$work/zonaro.ini"
# The shared list the server hands out: two zones, CR LF line ends, URL-escaped.
shared='%2AWorldTime+Shared_Tokyo+%2B+9+JP%0D%0A%2AWorldTime+Shared_Lima+-+5+PE%0D%0A'
good="http://127.0.0.1:$ZONARO_HTTP_PORT/online.ini?body=$shared"
printf '%s\r\n' "zonaro.online: false" "zonaro.online.url: $good" >"$work/zonaro.rc"
cat >"$work/run.script" <<SCRIPT
wait 200
menu 0 choose @Zonaro ToggleOnlineMode
wait 400
menu 0
screenshot 0 $work/online.bmp
SCRIPT
run_quarn --script "$work/run.script" "$work/zonaro.dll"

expect_in_order "broadcast @Zonaro ToggleOnlineMode" "status Zonaro -> Synchronizing..." \
             "status Zonaro -> Synchronization complete!" "status Zonaro -> Online mode enabled!"
# The menu built after the switch lists the shared zones and offers "Synchronize...".
grep -q '^menu | *item Shared_Tokyo|@Zonaro ChangeTo Shared_Tokyo|checked' "$work/events.log" || fail "shared zones not in the menu"
grep -q '^menu | *item Shared_Lima|' "$work/events.log" || fail "second shared zone missing"
grep -q '^menu | *item Synchronize...|@Zonaro Synchronize|' "$work/events.log" || fail "no Synchronize item"
! grep -q '^errorbox ' "$work/events.log" || fail "an error box came up"
tr -d '\r' <"$work/online.ini" | grep -qx '\*WorldTime Shared_Tokyo + 9 JP' || fail "online.ini is not the shared list"
tr -d '\r' <"$work/zonaro.rc" | grep -qx 'zonaro.online: true' || fail "online mode not written"
# Nothing of the download outlived it: the host could unload the module.
grep -q '^module unloaded .*zonaro.dll$' "$work/events.log" || fail "the module stayed loaded"

# A second run: the server now answers 404; Synchronize keeps the copy and names the status.
cp "$work/online.ini" "$work/online.before"
sed -i "s|^zonaro.online.url: .*|zonaro.online.url: http://127.0.0.1:$ZONARO_HTTP_PORT/online.ini?status=404\&body=gone\r|" "$work/zonaro.rc"
printf '%s\n' "wait 200" "menu 0 choose @Zonaro Synchronize" "wait 1200" "menu 0" >"$work/run2.script"
run_quarn --script "$work/run2.script" "$work/zonaro.dll"
grep -qxF "errorbox Zonaro 1.1b7|Synchronization failed! [HTTP 404]   \\nhttp://127.0.0.1:$ZONARO_HTTP_PORT/online.ini?status=404&body=gone\\nThe list is not on the server: check the URL.|host" \
  "$work/events.log" || fail "no 404 box naming the URL"
cmp -s "$work/online.before" "$work/online.ini" || fail "the old copy was replaced by the error page"
grep -q '^menu | *item Shared_Tokyo|' "$work/events.log" || fail "the shared zones are gone after a failed download"
echo "online_menu: ok"
