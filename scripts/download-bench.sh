#!/usr/bin/env bash
# Fetches one 8 MB body from our loopback server with SynchronizeOnline (under Wine), whose
# download runs in the helper beside the plugin, against a bare process making the same request
# the same way (bench/win/bare_fetch.cpp), round after round, with curl beside, ROUNDS times
# each. Each round replaces the copy of the round before, written out to disk first as a copy
# from an earlier day is (unwritten, its replacement costs next to nothing, and only the side
# that wrote last would be lucky).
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
bench="$root/build/win32/bench/win"
ours="$("$root/scripts/wine-run.sh" "$bench/download_bench.exe" "$url" "Z:${out//\//\\}" "$rounds" \
  "Z:${bench//\//\\}\\bare_fetch.exe")" || { echo "download_bench failed: $ours" >&2; exit 1; }
size="$(stat -c %s "$out/online.ini")"
# curl on the same URL, two ways each round: over its copy from the round before, in place, and
# as the plugin stores a download, into a temporary file then moved over the copy from the round
# before (on ext4 the move over an 8 MB file costs several ms: the old copy freed, the new one
# written out).
curls="$(python3 - "$url" "$out" "$rounds" <<'PY'
import math, os, subprocess, sys, time
url, out, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
temp, copy, stored_copy = (os.path.join(out, n) for n in ("curl.~dl", "curl.ini", "curl-stored.ini"))
def settle(path):
    # The copy from the round before written out to disk first, as a copy from an earlier day
    # is (the plugin's side does the same with its own), and the file system's work for that over.
    if os.path.exists(path):
        fd = os.open(path, os.O_RDONLY)
        os.fsync(fd)
        os.close(fd)
        time.sleep(1)
def fetch(into):
    settle(into)
    run = subprocess.run(["curl", "-s", "-o", into, "-w", "%{time_total}", url], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("curl failed")
    return float(run.stdout)
plain, stored = [], []
for _ in range(rounds):
    plain.append(fetch(copy))
    settle(stored_copy)
    fetched = fetch(temp)
    t0 = time.perf_counter()
    os.replace(temp, stored_copy)
    stored.append(fetched + time.perf_counter() - t0)
def spread(xs):
    # The standard deviation of the rounds, the run's noise on this side.
    m = sum(xs) / len(xs)
    return math.sqrt(sum((x - m) ** 2 for x in xs) / (len(xs) - 1)) if len(xs) > 1 else 0.0
def median(xs):
    ordered = sorted(xs)
    middle = len(ordered) // 2
    return ordered[middle] if len(ordered) % 2 else (ordered[middle - 1] + ordered[middle]) / 2
print("curl:              %.6f s (median of %d, over its old copy in place; fastest %.6f s)"
      % (median(plain), rounds, min(plain)))
print("curl-spread:       %.6f s" % spread(plain))
print("curl-stored:       %.6f s (median of %d, into a temporary file moved over the old copy; fastest %.6f s)"
      % (median(stored), rounds, min(stored)))
print("curl-stored-spread: %.6f s" % spread(stored))
PY
)" || { echo "curl failed" >&2; exit 1; }
for copy in bare.ini curl.ini curl-stored.ini; do
  cmp -s "$out/online.ini" "$out/$copy" || { echo "the copies differ ($copy)" >&2; exit 1; }
done
echo "$ours"
echo "$curls"
echo "body:              $size bytes"
