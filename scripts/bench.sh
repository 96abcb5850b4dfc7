#!/usr/bin/env bash
# Every benchmark, each against its reference in the same run, as one table (the README's).
# Builds what it needs: a native Release tree without sanitizers (build/bench) and the win32
# preset. ZONARO_BENCH_SECONDS sets the length of each idle Quarn.exe run (60 by default).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${ZONARO_JOBS:-6}"
seconds="${ZONARO_BENCH_SECONDS:-60}"
"$root/scripts/setup.sh" >/dev/null || exit 1
. "$root/scripts/wine-env.sh"
xvfb_before="$(cat "$ZONARO_WINE_DIR/xvfb.pid" 2>/dev/null || true)"
if [ -n "$xvfb_before" ] && ! kill -0 "$xvfb_before" 2>/dev/null; then xvfb_before=""; fi
work="$(mktemp -d /tmp/zonaro-bench.XXXXXX)"
cleanup() { rm -rf "$work"; zonaro_wine_stop_display "$xvfb_before"; }
trap cleanup EXIT

echo "bench: building" >&2
{ cmake --preset native -B build/bench -DZONARO_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null &&
  cmake --build build/bench -j "$jobs" --target clock_bench >/dev/null &&
  cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" >/dev/null; } ||
  { echo "bench: build failed"; exit 1; }
zonaro_wine_display; zonaro_wine_prefix

echo "bench: clock" >&2
build/bench/bench/clock_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/clock.json" 2>/dev/null || { echo "bench: clock_bench failed"; exit 1; }
echo "bench: paint" >&2
scripts/wine-run.sh build/win32/bench/win/paint_bench.exe 5000 >"$work/paint.txt" || { echo "bench: paint_bench failed"; exit 1; }
echo "bench: list" >&2
scripts/wine-run.sh build/win32/bench/win/list_bench.exe 10000 >"$work/list.txt" || { echo "bench: list_bench failed"; exit 1; }

# The download against curl on one loopback URL, where the download benchmark is built.
if [ -x scripts/download-bench.sh ] && [ -x build/win32/bench/win/download_bench.exe ]; then
  echo "bench: download" >&2
  if scripts/download-bench.sh 9 >"$work/download.out" 2>&1; then
    awk '/^SynchronizeOnline:/{z=$2} /^curl:/{c=$2} /^body:/{n=$2}
         END{r=z/c; printf "| an %.0f MB list from a loopback server, `SynchronizeOnline` under Wine (fastest of 9) | %.1f ms | `curl` on the same URL: %.1f ms | %.2fx | 2x%s |\n",
             n/1e6, z*1e3, c*1e3, r, r<=2?"":" MISSED"}' "$work/download.out" >"$work/download.txt"
  else
    echo "| the download against curl | failed: $(tail -1 "$work/download.out") | | | |" >"$work/download.txt"
  fi
else
  echo "| the download against curl | not built on this branch | | | |" >"$work/download.txt"
fi

# Quarn.exe idling for the same time with and without the plugin; CPU time of its process.
echo "bench: Quarn.exe idle, 2 x ${seconds} s" >&2
mkdir -p "$work/plugin"
cp build/win32/zonaro.dll "$work/plugin/"
cp docs/sample/zonaro.ini "$work/plugin/"
printf 'wait %d\nstop\n' "$((seconds * 1000))" >"$work/idle.script"
cpu() {   # CPU seconds (user + system) of one Quarn.exe run and everything it waited for
  python3 - "$@" <<'PY'
import resource, subprocess, sys
r = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL)
u = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.3f %d" % (u.ru_utime + u.ru_stime, r.returncode))
PY
}
export ZONARO_WINE_TIMEOUT=$((seconds + 120))
read -r alone rc1 < <(cpu scripts/wine-run.sh build/win32/minihost/Quarn.exe --log "$work/alone.log" \
                      --script "$work/idle.script")
read -r with rc2 < <(cpu scripts/wine-run.sh build/win32/minihost/Quarn.exe --log "$work/with.log" \
                      --script "$work/idle.script" "$work/plugin/zonaro.dll")
[ "$rc1" = 0 ] && [ "$rc2" = 0 ] || { echo "bench: Quarn.exe runs failed ($rc1, $rc2)"; exit 1; }
grep -q '^subscribe ' "$work/with.log" || { echo "bench: the plugin did not start"; exit 1; }

python3 - "$work" "$seconds" "$alone" "$with" <<'PY'
import json, re, sys
work, seconds, alone, with_plugin = sys.argv[1], int(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
clock = {}
for b in json.load(open(work + "/clock.json"))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        clock[b["run_name"]] = b["real_time"] * {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
def ns(name): return clock["BM_" + name]
def t(v):   # nanoseconds, readable
    return "%.1f ns" % v if v < 1e3 else ("%.1f µs" % (v / 1e3) if v < 1e6 else "%.1f ms" % (v / 1e6))
paint = open(work + "/paint.txt").read()
pc = float(re.search(r"PaintClock:\s+([\d.]+)", paint).group(1)) * 1e3
pr = float(re.search(r"fill \+ blit \(floor\):\s+([\d.]+)", paint).group(1)) * 1e3
lst = dict(l.split(" ", 1) for l in open(work + "/list.txt").read().splitlines() if l and not l.startswith("zones"))
load, read = float(lst["load-us"]) * 1e3, float(lst["read-us"]) * 1e3
heap = int(lst["heap-bytes"])
file_bytes = int(re.search(r"file-bytes (\d+)", open(work + "/list.txt").read()).group(1))
rows = [
    ("idle clock tick (`time`, `gmtime`, minute unchanged)", ns("IdleTick"), "bare `time` + `gmtime`", ns("BareTimeGmtime"), 1.2),
    ("recomputing 1,000 entries", ns("Recompute1000"), "1,000 bare `strftime`", ns("Strftime1000"), 2),
    ("recomputing 1,000 entries naming tz zones", ns("Recompute1000Zones"), "the same with rule codes", ns("Recompute1000"), 2),
    ("local time of 1,000 tz zones, no formatting", ns("LocalTime1000Zones"), "1,000 rule-code computations", ns("LocalTime1000Codes"), 2),
    ("the tooltip's text of 10,000 zones, every line (day, difference, class)", ns("GlanceText10000"), "formatting their 10,000 time texts", ns("Recompute10000"), 2),
    ("one paint of the window under Wine", pc, "create, fill and blit a bitmap of that size", pr, 3),
    ("loading a list of 10,000 zones under Wine", load, "reading its lines with `fgets`", read, 20),
]
print("| what | time | reference | ratio | target |")
print("|---|---|---|---|---|")
status = 0
for what, v, ref_what, ref, target in rows:
    ratio = v / ref
    print("| %s | %s | %s: %s | %.2fx | %gx%s |" % (what, t(v), ref_what, t(ref), ratio, target, "" if ratio <= target else " MISSED"))
print("| the tooltip's own rebuild of those 10,000 zones (the lines a screen holds, 1 KB) | %s | | | |" % t(ns("GlanceTip10000")))
print("| one zone's offset at scattered instants (search + rule each time) | %s | | | |" % t(ns("TzOffsetScatteredInstants")))
hr = heap / file_bytes
print("| heap of the 10,000-zone list | %.0f KB (%.0f bytes a zone) | the list file: %.0f KB | %.2fx | 3x%s |"
      % (heap / 1024, heap / 10000, file_bytes / 1024, hr, "" if hr <= 3 else " MISSED"))
print(open(work + "/download.txt").read().rstrip())
added = with_plugin - alone
share = added / seconds * 100
print("| CPU of `Quarn.exe` idling %d s with the plugin | %.2f s | `Quarn.exe` alone: %.2f s | %.2fx | adds under 1%% of a core%s |"
      % (seconds, with_plugin, alone, with_plugin / alone if alone > 0 else 0, "" if share < 1 else " MISSED"))
print("\nthe plugin adds %.3f s of CPU in %d s (%.3f%% of one core)" % (added, seconds, share))
PY
