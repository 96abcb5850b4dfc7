#!/usr/bin/env bash
# Every benchmark, each against its floor in the same run, as one table (docs/DEVELOPING.md's); exits 1
# when a row misses its target. A row whose difference from its floor is smaller than the run's
# noise (the standard deviation of that difference over the run's repetitions) says so instead.
# Builds what it needs: a native Release tree without sanitizers (build/bench) and the win32
# preset. ZONARO_BENCH_SECONDS sets the length of each idle measurement (40 by default),
# ZONARO_BENCH_ROUNDS how many times Quarn.exe idles alone, with a bare timer plugin and with the
# plugin, the three at once (5 by default); ZONARO_BENCH_POINTER_SECONDS that of the pointer at rest
# on the clock against a pointer elsewhere (60 by default), as many rounds.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${ZONARO_JOBS:-6}"
seconds="${ZONARO_BENCH_SECONDS:-40}"
rounds="${ZONARO_BENCH_ROUNDS:-5}"
pointer_seconds="${ZONARO_BENCH_POINTER_SECONDS:-60}"
"$root/scripts/setup.sh" >/dev/null || exit 1
. "$root/scripts/wine-env.sh"
xvfb_before="$(cat "$ZONARO_WINE_DIR/xvfb.pid" 2>/dev/null || true)"
if [ -n "$xvfb_before" ] && ! kill -0 "$xvfb_before" 2>/dev/null; then xvfb_before=""; fi
work="$(mktemp -d /tmp/zonaro-bench.XXXXXX)"
# The idle sides' prefixes, one a side; their servers are stopped at the end (only this tree uses them).
idle_dirs=("$root/build/win32/wine-idle0" "$root/build/win32/wine-idle1" "$root/build/win32/wine-idle2")
# The pointer sides' prefixes, each with a display of its own (one pointer a display).
pointer_dirs=("$root/build/win32/wine-pointer0" "$root/build/win32/wine-pointer1")
pointer_xvfb_before=()
for dir in "${pointer_dirs[@]}"; do
  pid="$(cat "$dir/xvfb.pid" 2>/dev/null || true)"
  if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then pid=""; fi
  pointer_xvfb_before+=("$pid")
done
stop_idle_servers() {
  local dir i
  for dir in "${idle_dirs[@]}" "${pointer_dirs[@]}"; do
    [ -d "$dir/prefix" ] && ( zonaro_wine_arch win32 "$dir"; wineserver -k >/dev/null 2>&1 ) || true
  done
  for i in "${!pointer_dirs[@]}"; do
    ( zonaro_wine_arch win32 "${pointer_dirs[$i]}"; zonaro_wine_stop_display "${pointer_xvfb_before[$i]}" )
  done
}
cleanup() { stop_idle_servers; rm -rf "$work"; zonaro_wine_stop_display "$xvfb_before"; }
trap cleanup EXIT

echo "bench: building" >&2
{ cmake --preset native -B build/bench -DZONARO_SANITIZE=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null &&
  cmake --build build/bench -j "$jobs" --target clock_bench >/dev/null &&
  cmake --preset win32 >/dev/null && cmake --build --preset win32 -j "$jobs" >/dev/null; } ||
  { echo "bench: build failed"; exit 1; }
zonaro_wine_display; zonaro_wine_prefix

echo "bench: clock" >&2
# Repetitions in random order, so that a change in the machine's load falls on every row alike
# and shows in each row's spread rather than between rows.
build/bench/bench/clock_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$work/clock.json" 2>/dev/null || { echo "bench: clock_bench failed"; exit 1; }
echo "bench: paint" >&2
scripts/wine-run.sh build/win32/bench/win/paint_bench.exe 5000 >"$work/paint.txt" || { echo "bench: paint_bench failed"; exit 1; }
echo "bench: list" >&2
scripts/wine-run.sh build/win32/bench/win/list_bench.exe 10000 >"$work/list.txt" || { echo "bench: list_bench failed"; exit 1; }
echo "bench: the plugin's window" >&2
ZONARO_WINE_TIMEOUT=900 scripts/wine-run.sh build/win32/bench/win/window_bench.exe >"$work/window.txt" ||
  { echo "bench: window_bench failed"; exit 1; }

# The download against a bare process making the same request, curl beside, where the download benchmark is built.
if [ -x scripts/download-bench.sh ] && [ -x build/win32/bench/win/download_bench.exe ]; then
  echo "bench: download" >&2
  if scripts/download-bench.sh 15 >"$work/download.out" 2>&1; then
    cp "$work/download.out" "$work/download.txt"
  else
    echo "failed: $(tail -1 "$work/download.out")" >"$work/download.txt"
  fi
else
  echo "not built on this branch" >"$work/download.txt"
fi

# Quarn.exe idling alone, with the bare timer plugin and with the plugin, at once, at steady
# state, each with its own prefix's wineserver.
echo "bench: Quarn.exe idle, $rounds x 3 sides x ${seconds} s" >&2
for dir in "${idle_dirs[@]}"; do
  ( zonaro_wine_arch win32 "$dir"; zonaro_wine_prefix ) || { echo "bench: no Wine prefix in $dir"; exit 1; }
done
mkdir -p "$work/plugin"
cp build/win32/zonaro.dll "$work/plugin/"
cp docs/sample/zonaro.ini "$work/plugin/"
python3 scripts/idle-cpu.py "$seconds" "$rounds" build/win32/minihost/Quarn.exe "$work" "$work/plugin/zonaro.dll" \
  "$root/build/win32/bench/win/bare_timer.dll" "${idle_dirs[@]}" >"$work/idle.txt" || { echo "bench: the idle runs failed"; exit 1; }

# The pointer at rest on the clock against a pointer elsewhere, both with the plugin, at once.
echo "bench: the pointer at rest, $rounds x 2 sides x ${pointer_seconds} s" >&2
for dir in "${pointer_dirs[@]}"; do
  ( unset DISPLAY; export ZONARO_FORCE_XVFB=1; zonaro_wine_arch win32 "$dir"; zonaro_wine_display && zonaro_wine_prefix ) ||
    { echo "bench: no display or Wine prefix in $dir"; exit 1; }
done
python3 scripts/idle-cpu.py --pointer "$pointer_seconds" "$rounds" build/win32/minihost/Quarn.exe "$work" \
  "$work/plugin/zonaro.dll" "${pointer_dirs[@]}" >"$work/pointer.txt" || { echo "bench: the pointer runs failed"; exit 1; }

# The online list's check against nginx, a check stalled on our loopback server, and the idle
# cost of the refresh: the plugin with "zonaro.online.refresh: 60" against the same without.
echo "bench: the online list's check, $rounds x 3 sides x ${seconds} s idle" >&2
scripts/refresh-bench.sh 15 "$seconds" "$rounds" "${idle_dirs[@]}" >"$work/refresh.txt" 2>"$work/refresh.err" ||
  { echo "bench: the check runs failed: $(tail -1 "$work/refresh.err")"; exit 1; }

python3 scripts/bench-table.py "$work" "$seconds" "$pointer_seconds"
