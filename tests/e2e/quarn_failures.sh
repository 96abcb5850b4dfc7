#!/usr/bin/env bash
# Quarn.exe reports what went wrong in its exit code and its log: a plugin that does not load,
# and a script line it does not understand; the run still ends on its own.
# Usage: quarn_failures.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-fail.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }
run() { ZONARO_WINE_TIMEOUT="${ZONARO_WINE_TIMEOUT:-90}" "$src/scripts/wine-run.sh" "$quarn" "$@"; }

printf 'wait 50\nstop\n' >"$work/ok.script"
rc=0; run --log "$work/events.log" --script "$work/ok.script" "$work/missing.dll" || rc=$?
[ "$rc" -eq 1 ] || fail "missing plugin: exit $rc, not 1"
grep -qxF "plugin not loaded Z:${work//\//\\}\\missing.dll" "$work/events.log" || fail "missing plugin not logged"

cp "$dll" "$work/zonaro.dll"
printf 'wait 50\nfrobnicate 3\nmouse 5 WM_LBUTTONDBLCLK\nstop\n' >"$work/bad.script"
rc=0; run --log "$work/events.log" --script "$work/bad.script" "$work/zonaro.dll" || rc=$?
[ "$rc" -eq 1 ] || fail "bad script: exit $rc, not 1"
grep -qxF "script error frobnicate 3" "$work/events.log" || fail "unknown command not logged"
grep -qxF "script error mouse 5 WM_LBUTTONDBLCLK" "$work/events.log" || fail "plugin index out of range not logged"
grep -qxF "sticky remove" "$work/events.log" || fail "the plugin was not stopped after the bad lines"
echo "quarn_failures: ok"
