#!/usr/bin/env bash
# Fetches one 8 MB body from our loopback server with SynchronizeOnline (under Wine) and with
# curl in the same run, fastest of ROUNDS each, and prints the ratio.
# Usage: download-bench.sh [ROUNDS]   (after the win32 build)
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-7}"
if [ -z "${ZONARO_HTTP_PORT:-}" ]; then
  exec "$root/scripts/with-loopback-server.sh" "$0" "$@"
fi
url="http://127.0.0.1:$ZONARO_HTTP_PORT/online.ini?gen=8000000"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
curl -s -o /dev/null "$url" || { echo "the server does not answer" >&2; exit 1; }   # body made once
ours="$("$root/scripts/wine-run.sh" "$root/build/win32/bench/win/download_bench.exe" "$url" \
  "Z:${out//\//\\}\\online.ini" "$rounds")" || { echo "download_bench failed: $ours" >&2; exit 1; }
size="$(stat -c %s "$out/online.ini")"
times=""
for _ in $(seq "$rounds"); do
  t="$(curl -s -o "$out/curl.ini" -w '%{time_total}' "$url")" || { echo "curl failed" >&2; exit 1; }
  times="$times $t"
done
best="$(tr ' ' '\n' <<<"$times" | awk 'NF && (b == "" || $1 < b) {b = $1} END {print b}')"
# The standard deviation of the rounds, the run's noise on this side.
spread="$(tr ' ' '\n' <<<"$times" | awk 'NF {n++; s += $1; q += $1 * $1} END {v = n > 1 ? (q - s * s / n) / (n - 1) : 0; printf "%.6f", (v > 0 ? sqrt(v) : 0)}')"
cmp -s "$out/online.ini" "$out/curl.ini" || { echo "the two copies differ" >&2; exit 1; }
zs="$(sed -nE 's/^SynchronizeOnline: ([0-9.]+) s.*/\1/p' <<<"$ours")"
echo "$ours"
echo "curl:              $best s (fastest of $rounds)"
echo "curl-spread:       $spread s"
echo "body:              $size bytes"
awk -v a="$zs" -v b="$best" 'BEGIN{printf "ratio:             %.2f (target: within 2)\n", a/b}'
