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
# curl on the same URL, fastest of ROUNDS: into a new file, and the same download stored as the
# plugin stores it, into a temporary file then moved over the copy from the round before
# (on ext4 the move over an 8 MB file costs several ms: the old copy freed, the new one flushed).
curls="$(python3 - "$url" "$out" "$rounds" <<'PY'
import math, os, subprocess, sys, time
url, out, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
temp, copy = os.path.join(out, "curl.~dl"), os.path.join(out, "curl.ini")
plain, stored = [], []
for _ in range(rounds):
    run = subprocess.run(["curl", "-s", "-o", temp, "-w", "%{time_total}", url], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("curl failed")
    fetched = float(run.stdout)
    t0 = time.perf_counter()
    os.replace(temp, copy)
    plain.append(fetched)
    stored.append(fetched + time.perf_counter() - t0)
def spread(xs):
    # The standard deviation of the rounds, the run's noise on this side.
    m = sum(xs) / len(xs)
    return math.sqrt(sum((x - m) ** 2 for x in xs) / (len(xs) - 1)) if len(xs) > 1 else 0.0
print("curl:              %.6f s (fastest of %d, into a new file)" % (min(plain), rounds))
print("curl-spread:       %.6f s" % spread(plain))
print("curl-stored:       %.6f s (fastest of %d, into a temporary file moved over the old copy)" % (min(stored), rounds))
print("curl-stored-spread: %.6f s" % spread(stored))
PY
)" || { echo "curl failed" >&2; exit 1; }
cmp -s "$out/online.ini" "$out/curl.ini" || { echo "the two copies differ" >&2; exit 1; }
zs="$(sed -nE 's/^SynchronizeOnline: ([0-9.]+) s.*/\1/p' <<<"$ours")"
plain="$(sed -nE 's/^curl: +([0-9.]+) s.*/\1/p' <<<"$curls")"
stored="$(sed -nE 's/^curl-stored: +([0-9.]+) s.*/\1/p' <<<"$curls")"
echo "$ours"
echo "$curls"
echo "body:              $size bytes"
awk -v a="$zs" -v b="$stored" -v c="$plain" \
  'BEGIN{printf "ratio:             %.2f against curl stored alike (target: within 2); %.2f against curl into a new file\n", a/b, a/c}'
