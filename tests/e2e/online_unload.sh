#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe gives up a connection its server never accepts, and the
# host unloads it. The give-up ended the download's helper, and with it its connection: once
# the server lets connections through, none of ours comes, the module was unloaded, and
# Quarn.exe ends normally.
# Usage: online_unload.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
if [ -z "${ZONARO_HTTP_PORT:-}" ]; then
  exec "$src/scripts/with-loopback-server.sh" bash "$0" "$@"
fi
work="$(mktemp -d /tmp/zonaro-e2e-unload.XXXXXX)"
watcher=""
cleanup() {
  if [ -n "$watcher" ]; then kill "$watcher" 2>/dev/null || true; wait "$watcher" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }
control="http://127.0.0.1:$ZONARO_HTTP_PORT"

cp "$dll" "$work/zonaro.dll"
cp "$(dirname "$dll")/zonaro-fetch.exe" "$work/"
printf '%s\r\n' "*WorldTime local + 3 EU" >"$work/zonaro.ini"
printf '%s\r\n' "*WorldTime old + 1 EU" >"$work/online.ini"
printf '%s\r\n' "zonaro.online: false" "zonaro.online.url: http://127.0.0.1:$ZONARO_SILENT_PORT/online.ini" \
  >"$work/zonaro.rc"
# The connect bound ends the download after 10 s; the host unloads the plugin right after
# the box and keeps running while a connection that went on would be retried (next at 15 s).
cat >"$work/run.script" <<SCRIPT
wait 200
broadcast @Zonaro Synchronize
stop
wait 10000
SCRIPT

box="errorbox Zonaro 1.1b7|Synchronization failed! [ConnectTimeout]   \\nhttp://127.0.0.1:$ZONARO_SILENT_PORT/online.ini\\nThe server does not answer: check the URL, or try again later.|host"
# Lets the silent port accept once the plugin has been unloaded.
(
  for _ in $(seq 600); do
    if grep -qxF "$box" "$work/events.log" 2>/dev/null; then
      sleep 2   # the box stays 600 ms; the stop follows it
      curl -s -o /dev/null "$control/release-silent" && touch "$work/released"
      exit 0
    fi
    sleep 0.1
  done
) &
watcher=$!

run_quarn --script "$work/run.script" "$work/zonaro.dll"
wait "$watcher" || true
watcher=""

[ -e "$work/released" ] || fail "the connect bound never ended the download"
accepted="$(curl -s "$control/silent-accepted")"
[ "${accepted:-1}" -eq 0 ] || fail "the given-up connection went on after the give-up ($accepted accepted)"
expect_in_order "$box" "unsubscribe 10103,10901,0"
grep -q '^module unloaded .*zonaro.dll$' "$work/events.log" || fail "the host could not unload the module"
tr -d '\r' <"$work/online.ini" | grep -qx '\*WorldTime old + 1 EU' || fail "the old copy was not kept"
echo "online_unload: ok"
