#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe beside neighbour.dll, a second plugin that holds connections
# of its own: to the loopback server's port on 127.0.0.1 and on [::1] (the same port number),
# and through the proxy. zonaro.dll's download from that same port is given up, directly and
# then through the proxy (http_proxy); none of the neighbour's connections is shut, each goes
# on receiving until its stop.
# Usage: online_neighbours.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
if [ -z "${ZONARO_HTTP_PORT:-}" ]; then
  exec "$src/scripts/with-loopback-server.sh" "$src/scripts/with-proxy.sh" bash "$0" "$@"
fi
work="$(mktemp -d /tmp/zonaro-e2e-neighbours.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true
         echo "--- neighbour:"; cat "$work/neighbour.txt" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
cp "$(dirname "$dll")/zonaro-fetch.exe" "$work/"
cp "$(dirname "$dll")/tests/win/neighbour.dll" "$work/"
printf '%s\r\n' "*WorldTime local + 3 EU" >"$work/zonaro.ini"
printf '%s\r\n' "*WorldTime old + 1 EU" >"$work/online.ini"
# The server stalls after its headers: the download is given up at the read bound (15 s).
url="http://127.0.0.1:$ZONARO_HTTP_PORT/online.ini?gen=1000&stall=100"
printf '%s\r\n' "zonaro.online.url: $url" >"$work/zonaro.rc"
printf '%s\n' "wait 500" "broadcast @Zonaro Synchronize" "wait 2000" "stop" >"$work/run.script"
box="errorbox Zonaro 1.1b7|Synchronization failed! [ReadTimeout]   \\n$url\\nThe server stopped sending: try again later."
export ZONARO_NEIGHBOUR_LOG="Z:${work//\//\\}\\neighbour.txt"

for how in direct proxy; do
  rm -f "$work/neighbour.txt"
  if [ "$how" = proxy ]; then export http_proxy="http://127.0.0.1:$ZONARO_PROXY_PORT"; fi
  run_quarn --script "$work/run.script" "$work/neighbour.dll" "$work/zonaro.dll"
  grep -q "^$(printf '%s' "$box" | sed 's/[][\\.*^$]/\\&/g')|" "$work/events.log" || fail "$how: no ReadTimeout box"
  [ -s "$work/neighbour.txt" ] || fail "$how: the neighbour wrote nothing"
  # 100 bytes every 50 ms: over the 17 s of the run, far more than the 15 s before the give-up.
  while read -r name state bytes error closed; do
    [ "$state" = held ] || { [ "$name" = "[::1]" ] && [ "${ZONARO_HTTP6_PORT:-0}" = 0 ] && continue; fail "$how: $name was never connected"; }
    [ "$error" = error=0 ] || fail "$how: the neighbour's $name connection failed ($error)"
    [ "$closed" = closed=0 ] || fail "$how: the neighbour's $name connection was closed"
    [ "${bytes#bytes=}" -gt 30000 ] || fail "$how: the neighbour's $name connection stopped receiving ($bytes)"
  done < <(tr -d '\r' <"$work/neighbour.txt")
  if [ "$how" = proxy ]; then
    log="${ZONARO_PROXY_LOG#Z:}"; log="${log//\\//}"
    grep -qF "GET $url HTTP/1.1" "$log" || fail "the download did not go through the proxy"
  fi
  echo "$how: $(tr '\n' ';' <"$work/neighbour.txt")"
done
tr -d '\r' <"$work/online.ini" | grep -qx '\*WorldTime old + 1 EU' || fail "the old copy was not kept"
echo "online_neighbours: ok"
