#!/usr/bin/env bash
# Quarn.exe's script reading, with the real zonaro.dll: a line of any length up to 64 KiB is
# one command, a Ctrl-Z byte is only a byte, a press on the caption (which starts the
# window's move loop) comes back to the script, and the pointer's moves are read as written.
# Usage: script_reading.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-script.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- event log (lines cut at 200 bytes):"; cut -c1-200 "$work/events.log" 2>/dev/null || true; exit 1; }
cp "$dll" "$work/zonaro.dll"

# Runs the script file $1 in Quarn.exe, which must exit with ${2:-0} (1 after a script error);
# a hang ends at the time-out and fails.
run() {
  rm -f "$work/events.log"
  local rc=0 expected="${2:-0}"
  ZONARO_WINE_TIMEOUT="${ZONARO_WINE_TIMEOUT_SHORT:-40}" "$src/scripts/wine-run.sh" "$quarn" \
    --log "$work/events.log" --script "$1" "$work/zonaro.dll" || rc=$?
  [ "$rc" -eq "$expected" ] || fail "Quarn.exe exited with $rc, not $expected, running $(basename "$1")"
  [ "$expected" -ne 0 ] || ! grep -q '^script error' "$work/events.log" || fail "script error in $(basename "$1")"
}
# The event log has exactly the line $1.
logged() { grep -qxF -- "$1" "$work/events.log"; }

# Broadcasts of 10,000 characters and of a line exactly 64 KiB long, each delivered whole.
long10k="@Zonaro ChangeTo $(head -c 9983 /dev/zero | tr '\0' 'x')"
long64k="$(head -c $((65536 - 10)) /dev/zero | tr '\0' 'y')"
printf 'broadcast %s\r\nbroadcast %s\nbroadcast after long lines\nstop\n' "$long10k" "$long64k" >"$work/long.script"
run "$work/long.script"
[ "${#long10k}" -eq 10000 ] || fail "the 10,000-character text is ${#long10k} long"
logged "broadcast $long10k" || fail "the 10,000-character broadcast was not delivered whole"
logged "broadcast $long64k" || fail "the 64 KiB line was not delivered whole"
logged "broadcast after long lines" || fail "the line after the long ones was lost"

# One line past 64 KiB is refused as a whole, and the script goes on.
printf 'broadcast %s\nbroadcast after the refused line\nstop\n' "${long64k}z" >"$work/too-long.script"
run "$work/too-long.script" 1
[ "$(grep -c '^script error' "$work/events.log")" -eq 1 ] || fail "a line past 64 KiB is not one script error"
! grep -q '^broadcast y' "$work/events.log" || fail "a piece of the refused line was run"
logged "broadcast after the refused line" || fail "the line after the refused one was lost"

# A Ctrl-Z byte inside a line ends neither the line nor the script.
printf 'broadcast a\032b\r\nbroadcast after ctrl-z\r\nstop\r\n' >"$work/ctrl-z.script"
run "$work/ctrl-z.script"
logged "broadcast a"$'\032'"b" || fail "the line holding a Ctrl-Z was not read whole"
logged "broadcast after ctrl-z" || fail "the script ended at the Ctrl-Z"

# A press on the caption returns, and the lines after it run.
printf 'wait 200\nmouse 0 WM_NCLBUTTONDOWN\nbroadcast after the press\nstop\n' >"$work/press.script"
run "$work/press.script"
logged "broadcast after the press" || fail "the script did not go on after WM_NCLBUTTONDOWN"
# The pointer moves onto a plugin's window or to a point; any other form is refused, and only it.
printf 'wait 200\npointer 0\npointer 5 5\npointer\npointer 7\npointer 0 1 2\npointer x y\nbroadcast after the pointer\nstop\n' \
  >"$work/pointer.script"
run "$work/pointer.script" 1
[ "$(grep -c '^script error' "$work/events.log")" -eq 4 ] || fail "not the four wrong pointer lines refused"
for line in "pointer" "pointer 7" "pointer 0 1 2" "pointer x y"; do
  grep -qE "^script error line [0-9]+: $line\$" "$work/events.log" || fail "'$line' was not refused"
done
logged "broadcast after the pointer" || fail "the script did not go on after the pointer lines"
echo "script_reading: ok"
