#!/usr/bin/env bash
# Sets up the machine, builds the presets and runs every test: native, then under 32-bit and
# 64-bit Wine.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${ZONARO_JOBS:-$(nproc)}"

"$root/scripts/setup.sh" || exit 1

. "$root/scripts/wine-env.sh"
# The Xvfb of this build tree that was running before this run, if any: it is left alone.
xvfb_before="$(cat "$ZONARO_WINE_DIR/xvfb.pid" 2>/dev/null || true)"
if [ -n "$xvfb_before" ] && ! kill -0 "$xvfb_before" 2>/dev/null; then xvfb_before=""; fi
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  ( zonaro_wine_arch win64; wineserver -k >/dev/null 2>&1 ) || true
  zonaro_wine_stop_display "$xvfb_before"
}
trap cleanup EXIT

passed=0; failed=0; status=0
run_preset() {
  local preset="$1" log
  log="$(mktemp)"
  { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs"; } || { echo "build of $preset failed"; status=1; return; }
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
  # "N% tests passed, F tests failed out of T"
  local line; line="$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)"
  if [ -n "$line" ]; then
    local f t; f="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
    t="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")"
    passed=$((passed + t - f)); failed=$((failed + f))
  else
    status=1
  fi
  rm -f "$log"
}

run_preset native
# Prepare display, prefix and a warm wineserver once, before tests run in parallel.
zonaro_wine_display; zonaro_wine_prefix
run_preset win32
# The 64-bit prefix and its server, on the same display.
( zonaro_wine_arch win64; zonaro_wine_prefix )
run_preset win64

echo "tests: $passed passed, $failed failed"
exit $status
