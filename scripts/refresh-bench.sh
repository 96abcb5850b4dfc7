#!/usr/bin/env bash
# The online list's conditional check, against nginx from Debian's packages: the 304 check
# (SynchronizeOnline with the copy's validators) against a bare process making the same
# conditional request the same way, curl's conditional request beside; the bytes a 304 check
# moves against a full download of an 8 MB list; the longest the plugin's thread spends on one
# message while a background check waits on our loopback server, which stalls for 15 s, and
# without a check; and, with IDLE_SECONDS given, the idle cost
# in online mode with "zonaro.online.refresh: 60" against the same without (scripts/idle-cpu.py,
# its "bare" side the plugin without the refresh), measured after the first check has finished.
# Usage: refresh-bench.sh ROUNDS [IDLE_SECONDS IDLE_ROUNDS WINEDIR WINEDIR WINEDIR]  (after the win32 build)
set -u
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rounds="${1:-15}"
if [ -z "${ZONARO_NGINX_PORT:-}" ]; then
  exec "$root/scripts/with-loopback-server.sh" "$root/scripts/with-nginx.sh" "$0" "$@"
fi
served="${ZONARO_NGINX_ROOT#Z:}"; served="${served//\\//}"
log="${ZONARO_NGINX_LOG#Z:}"; log="${log//\\//}"
url="http://127.0.0.1:$ZONARO_NGINX_PORT/full/online.ini"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# An 8 MB list: zone lines, so that it is a list as a team's would be, only longer.
python3 - "$served/online.ini" <<'PY'
import sys
line = b"*WorldTime Office_%07d + 1 EU\r\n"
with open(sys.argv[1], "wb") as f:
    n, size = 0, 0
    while size < 8000000:
        chunk = line % n
        f.write(chunk)
        size += len(chunk)
        n += 1
PY
bench="$root/build/win32/bench/win"
ours="$("$root/scripts/wine-run.sh" "$bench/refresh_bench.exe" check "$url" "Z:${out//\//\\}" "$rounds" \
  "Z:${bench//\//\\}\\bare_fetch.exe")" || { echo "refresh_bench failed: $ours" >&2; exit 1; }
echo "$ours"
stalled="http://127.0.0.1:$ZONARO_HTTP_PORT/online.ini?gen=100&stall=15"
stall="$("$root/scripts/wine-run.sh" "$bench/refresh_bench.exe" stall "$stalled" 20)" ||
  { echo "refresh_bench stall failed: $stall" >&2; exit 1; }
echo "$stall"
etag="$(grep -a '^etag: ' "$out/online.tag" | cut -c7- | tr -d '\r')"
modified="$(grep -a '^last-modified: ' "$out/online.tag" | cut -c16- | tr -d '\r')"
python3 - "$url" "$etag" "$modified" "$rounds" <<'PY'
import subprocess, sys
url, etag, modified, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
times = []
for _ in range(rounds):
    run = subprocess.run(["curl", "-s", "-o", "/dev/null", "-w", "%{http_code} %{time_total}",
                          "-H", "If-None-Match: " + etag, "-H", "If-Modified-Since: " + modified, url],
                         capture_output=True, text=True)
    code, took = run.stdout.split()
    if code != "304":
        sys.exit("curl got %s" % code)
    times.append(float(took) * 1e6)
times.sort()
print("check-curl-us %.3f" % times[len(times) // 2])
PY
# What nginx sent: the first download (200) and every 304 check after it.
python3 - "$log" <<'PY'
import sys
full, checks = [], []
for line in open(sys.argv[1]):
    status, sent = line.split("|")[:2]
    (full if status == "200" else checks if status == "304" else []).append(int(sent))
print("bytes-full %d\nbytes-304 %d" % (full[0], sorted(checks)[len(checks) // 2]))
PY
[ $# -ge 6 ] || exit 0
seconds="$2"; idle_rounds="$3"; shift 3
# Both sides online with the copy the server has, from the same nginx; only the refresh differs.
for side in plain refresh; do
  mkdir -p "$out/$side"
  cp "$root/build/win32/zonaro.dll" "$root"/build/win32/zonaro-fetch*.exe "$out/$side/" 2>/dev/null
  cp -p "$out/online.ini" "$out/online.tag" "$out/$side/"   # the copy as stored: its record holds
  printf 'zonaro.online: true\r\nzonaro.online.url: %s\r\n' "$url" >"$out/$side/zonaro.rc"
done
printf 'zonaro.online.refresh: 60\r\n' >>"$out/refresh/zonaro.rc"
python3 "$root/scripts/idle-cpu.py" "$seconds" "$idle_rounds" "$root/build/win32/minihost/Quarn.exe" "$out" \
  "$out/refresh/zonaro.dll" "$out/plain/zonaro.dll" "$@" | sed 's/^bare /plain /; s/^with /refresh /'
checks="$(grep -c '^304|' "$log")"
echo "idle-checks-304 $((checks - 3 * rounds))"   # one a round on the refresh side, none on the other
