#!/usr/bin/env bash
# Runs a command with our loopback HTTP(S) test server beside it: starts the server, passes
# its ports as ZONARO_HTTP_PORT, ZONARO_HTTPS_PORT, ZONARO_CLOSED_PORT, ZONARO_SILENT_PORT
# ZONARO_TUNNEL_PORT, ZONARO_LATE_PORT and ZONARO_HTTP6_PORT (and the TLS port's certificate as ZONARO_HTTPS_CERT, a Windows path
# under Wine), and stops it by its process id when the command ends.
# Usage: with-loopback-server.sh COMMAND [ARGS...]
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dir="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
python3 "$here/../tests/win/support/loopback_http.py" --port-file "$dir/ports" --lifetime 900 \
  </dev/null >"$dir/log" 2>&1 &
server=$!
for _ in $(seq 200); do
  [ -s "$dir/ports" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$dir/ports" ]; then
  echo "with-loopback-server: the server did not start" >&2
  cat "$dir/log" >&2
  exit 1
fi
read -r http https closed silent tunnel late http6 <"$dir/ports"
export ZONARO_HTTP_PORT="$http" ZONARO_HTTPS_PORT="$https" ZONARO_CLOSED_PORT="$closed" \
  ZONARO_SILENT_PORT="$silent" ZONARO_TUNNEL_PORT="$tunnel" ZONARO_LATE_PORT="$late" ZONARO_HTTP6_PORT="$http6" ZONARO_HTTPS_CERT="Z:${dir//\//\\}\\ports.cert.pem"
"$@"
