#!/usr/bin/env bash
# The list edited on disk while the real zonaro.dll runs in Quarn.exe: less than three seconds
# after the edit the window, its tooltip and its menu show the new list, and the file is read
# once for the edit and never for the seconds it stays untouched. A second run that starts
# with the edited list draws the same name row as the first one after the edit.
# Usage: list_edit.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-edit.XXXXXX)"
host=""
cleanup() { [ -z "$host" ] || wait "$host" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
printf '%s\r\n' "*WorldTime alpha + 1 EU" "*WorldTime beta - 5 US" >"$work/zonaro.ini"
printf '%s\r\n' "zonaro.x: 40" "zonaro.y: 50" "zonaro.autocycle: false" "zonaro.selected: beta" >"$work/zonaro.rc"
edited=("*WorldTime gamma + 9 JP" "*WorldTime beta - 5 US" "*WorldTime a_much_longer_name + 2 EU")
# The edit is made as soon as "before.png" is logged; the next lines run 2.9 s after that.
cat >"$work/run.script" <<SCRIPT
wait 1500
screenshot 0 $work/before.png
wait 2900
screenshot 0 $work/after.png
tooltip 0
menu 0
wait 4500
stop
SCRIPT

( cd "$work" && ZONARO_WINE_TIMEOUT=90 "$src/scripts/wine-run.sh" "$quarn" --log-reads --log "$work/events.log" \
    --script "$work/run.script" "$work/zonaro.dll" >"$work/host.out" 2>&1 ) &
host=$!
for _ in $(seq 600); do
  grep -q '^screenshot .*before\.png' "$work/events.log" 2>/dev/null && break
  sleep 0.02
done
grep -q '^screenshot .*before\.png' "$work/events.log" || fail "no first screenshot"
printf '%s\r\n' "${edited[@]}" >"$work/zonaro.ini"
host_rc=0
wait "$host" || host_rc=$?
host=""
[ "$host_rc" -eq 0 ] || fail "Quarn.exe exited with $host_rc: $(cat "$work/host.out")"

# Read at the start and once after the edit, before the second screenshot; not again.
reads="$(grep -c '^open .*\\zonaro\.ini$' "$work/events.log" || true)"
[ "$reads" -eq 2 ] || fail "the list was read $reads times, not twice"
second_read="$(grep -n '^open .*\\zonaro\.ini$' "$work/events.log" | sed -n 2p | cut -d: -f1)"
before_at="$(grep -n '^screenshot .*before\.png' "$work/events.log" | cut -d: -f1)"
after_at="$(grep -n '^screenshot .*after\.png' "$work/events.log" | cut -d: -f1)"
[ "$before_at" -lt "$second_read" ] && [ "$second_read" -lt "$after_at" ] || fail "not read between the screenshots"

tip="$(grep '^tooltip ' "$work/events.log")" || fail "no tooltip text"
for line in $'  gamma\t' $'> beta\t' $'  a_much_longer_name\t'; do
  case "$tip" in *"$line"*) ;; *) fail "the tooltip lacks '$line': $tip" ;; esac
done
case "$tip" in *alpha*) fail "the tooltip still shows alpha: $tip" ;; esac
item() { grep -qE "^menu \| +item $1\|@Zonaro ChangeTo $1\|$2\$" "$work/events.log" || fail "the menu lacks $1 ($2)"; }
item gamma unchecked
item beta checked
item a_much_longer_name unchecked
! grep -qE '^menu \| +item alpha\|' "$work/events.log" || fail "the menu still offers alpha"

# The same list from the start: its window, name row for name row, is the edited one.
printf '%s\r\n' "wait 1500" "screenshot 0 $work/fresh.png" "stop" >"$work/fresh.script"
( cd "$work" && run_quarn --script "$work/fresh.script" "$work/zonaro.dll" )
width() { od -An -tu1 -j16 -N4 "$1" | awk '{print (($1 * 256 + $2) * 256 + $3) * 256 + $4}'; }
[ "$(width "$work/after.png")" -gt "$(width "$work/before.png")" ] || fail "the window was not sized for the longer name"
same_name_row "$work/after.png" "$work/fresh.png" || fail "the name row differs from a start with the edited list"
echo "list_edit: ok"
