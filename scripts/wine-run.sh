#!/usr/bin/env bash
# Runs a Windows program under Wine: CMake's emulator for the win32 preset.
# Usage: wine-run.sh PROGRAM.exe [ARGS...]; ZONARO_WINE_TIMEOUT bounds the run (seconds).
set -u
. "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
zonaro_wine_display
zonaro_wine_prefix
prog="$1"; shift
# Wine adds CR to every output line; strip it so test output reads as on Linux.
timeout -k 5 "${ZONARO_WINE_TIMEOUT:-240}" wine "$prog" "$@" 2> >(tr -d '\r' >&2) | tr -d '\r'
exit "${PIPESTATUS[0]}"
