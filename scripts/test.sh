#!/usr/bin/env bash
# Sets up the machine, builds the presets and runs every test: native, and under 32-bit and
# 64-bit Wine, the three side by side (each a build, then its tests; the Wine presets' tests
# spend most of their time waiting on servers, timers and bounds, so that the three together
# take little longer than the longest alone).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${ZONARO_JOBS:-$(nproc)}"
# Wine tests mostly wait, so more of them run at once than there are cores.
wine_jobs="${ZONARO_WINE_JOBS:-$((jobs * 2))}"

"$root/scripts/setup.sh" || exit 1

. "$root/scripts/wine-env.sh"
# Each Wine preset has Xvfb displays of its own (in its build tree), so that the presets never
# share a cursor.
export ZONARO_FORCE_XVFB=1
unset DISPLAY ZONARO_WINE_ALONE
# The prefixes of the Wine presets: each tree's own, and the one of its tests that move the
# cursor (ZONARO_WINE_ALONE). Each has its Xvfb; one running before this run is left alone.
prefixes=("win32 " "win32 1" "win64 " "win64 1")
xvfb_before=()
for p in "${prefixes[@]}"; do
  read -r arch alone <<<"$p"
  pid="$(ZONARO_WINE_ALONE="$alone"; zonaro_wine_arch "$arch"; cat "$ZONARO_WINE_DIR/xvfb.pid" 2>/dev/null || true)"
  if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then pid=""; fi
  xvfb_before+=("$pid")
done
runs="$(mktemp -d)"
cleanup() {
  local i arch alone
  for i in "${!prefixes[@]}"; do
    read -r arch alone <<<"${prefixes[$i]}"
    ( ZONARO_WINE_ALONE="$alone"; zonaro_wine_arch "$arch"
      wineserver -k >/dev/null 2>&1; zonaro_wine_stop_display "${xvfb_before[$i]}" ) || true
  done
  rm -rf "$runs"
}
trap cleanup EXIT

# The prefix of an architecture, or its second one with "1", with its display, made ready.
prepare_prefix() {
  ZONARO_WINE_ALONE="$2"
  zonaro_wine_arch "$1"
  zonaro_wine_display && zonaro_wine_prefix
}

# One preset: configure, build (with its Wine prefix made meanwhile), test. Its lines go out
# with the preset's name before them; "T F" (tests, failed) goes to $runs/PRESET.count, and
# the file is missing when the build failed or ctest gave no summary.
run_preset() {
  local preset="$1" ctest_jobs="$2" log="$runs/$1.log" prefix_pids=() pid ready=0
  if [ "$preset" != native ]; then
    ( prepare_prefix "$preset" "" ) & prefix_pids+=($!)
    ( prepare_prefix "$preset" 1 ) & prefix_pids+=($!)
  fi
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"
  local built=$?
  for pid in "${prefix_pids[@]}"; do wait "$pid" || ready=1; done
  [ "$built" -eq 0 ] || { echo "build of $preset failed"; return 1; }
  [ "$ready" -eq 0 ] || { echo "the Wine prefixes of $preset could not be made ready"; return 1; }
  # The tests see the display of the preset's first prefix (scripts that take screenshots too).
  if [ "$preset" != native ]; then zonaro_wine_arch "$preset"; zonaro_wine_display || return 1; fi
  ctest --preset "$preset" -j "$ctest_jobs" 2>&1 | tee "$log"
  local rc="${PIPESTATUS[0]}"
  # "N% tests passed, F tests failed out of T"
  local line; line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
  [ -n "$line" ] && sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2 \1/' <<<"$line" >"$runs/$preset.count"
  return $rc
}

pids=()
for preset in native win32 win64; do
  ctest_jobs="$jobs"; [ "$preset" = native ] || ctest_jobs="$wine_jobs"
  ( run_preset "$preset" "$ctest_jobs" 2>&1 | sed -u "s/^/[$preset] /"; exit "${PIPESTATUS[0]}" ) &
  pids+=($!)
done

passed=0; failed=0; status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for preset in native win32 win64; do
  if [ -f "$runs/$preset.count" ]; then
    read -r t f <"$runs/$preset.count"
    passed=$((passed + t - f)); failed=$((failed + f))
  else
    status=1
  fi
done

echo "tests: $passed passed, $failed failed"
exit $status
