#!/usr/bin/env bash
# Runs a Windows program under Wine: CMake's emulator for the win32 and win64 presets.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]; ZONARO_WINE_TIMEOUT bounds the run (seconds).
set -u
# A 64-bit program needs the 64-bit prefix; ZONARO_WINE_ARCH, when set, says which one instead.
if [ -z "${ZONARO_WINE_ARCH:-}" ] && [ -f "${1:-}" ]; then
  pe="$(od -An -tu4 -j60 -N4 "$1" 2>/dev/null | tr -d ' ')"
  machine="$(od -An -tx2 -j$((${pe:-0} + 4)) -N2 "$1" 2>/dev/null | tr -d ' ')"
  [ "$machine" = 8664 ] && ZONARO_WINE_ARCH=win64
fi
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
zonaro_wine_display
zonaro_wine_prefix
prog="$1"; shift
# Wine starts its services on first use, and they live as long as the server; so the program
# writes into files, never into our caller's pipes, which would otherwise stay open for good.
out="$(mktemp)"; err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
run() { timeout -k 5 "${ZONARO_WINE_TIMEOUT:-240}" "$ZONARO_WINE" "$prog" "$@" >"$out" 2>"$err" </dev/null; }
run "$@"
rc=$?
# Now and then (about one run in several hundred, under load) Wine's process dies of SIGSEGV
# after the test program has finished and printed its verdict. Only then is it run once more,
# and said so; a crash before the verdict stands.
if [ $rc -eq 139 ] && grep -q '^\[==========\] .* ran\.' "$out"; then
  echo "wine-run: Wine crashed after the program finished; running it once more" >&2
  run "$@"
  rc=$?
fi
# Wine adds CR to every output line; strip it so test output reads as on Linux.
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit $rc
