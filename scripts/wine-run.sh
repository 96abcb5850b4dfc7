#!/usr/bin/env bash
# Runs a Windows program under Wine: CMake's emulator for the win32 preset.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]; ZONARO_WINE_TIMEOUT bounds the run (seconds).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
zonaro_wine_display
zonaro_wine_prefix
prog="$1"; shift
# Wine starts its services on first use, and they live as long as the server; so the program
# writes into files, never into our caller's pipes, which would otherwise stay open for good.
out="$(mktemp)"; err="$(mktemp)"
trap 'rm -f "$out" "$err"' EXIT
timeout -k 5 "${ZONARO_WINE_TIMEOUT:-240}" wine "$prog" "$@" >"$out" 2>"$err" </dev/null
rc=$?
# Wine adds CR to every output line; strip it so test output reads as on Linux.
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit $rc
