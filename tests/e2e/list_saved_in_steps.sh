#!/usr/bin/env bash
# The list saved as people's tools save it, written from outside Wine while the real zonaro.dll
# runs in Quarn.exe: the first line, then the rest 3.5 s later (a sync tool, a slow share);
# then deleted and the new list moved in 2.5 s later. The chosen zone is shown again at the
# end, checked in the menu and kept in zonaro.rc; no example list is made and no box shown.
# Usage: list_saved_in_steps.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-steps.XXXXXX)"
host=""
cleanup() { [ -z "$host" ] || wait "$host" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- event log:"; cat "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
zones=("*WorldTime alpha + 1 EU" "*WorldTime beta - 5 US" "*WorldTime gamma + 9 JP")
printf '%s\r\n' "${zones[@]}" >"$work/zonaro.ini"
printf '%s\r\n' "zonaro.autocycle: false" "zonaro.selected: gamma" >"$work/zonaro.rc"
# The writer starts once "start.png" is logged; its steps take 8.5 s, the menu comes 12 s after.
cat >"$work/run.script" <<SCRIPT
wait 1500
screenshot 0 $work/start.png
wait 12000
tooltip 0
menu 0
stop
SCRIPT

( cd "$work" && ZONARO_WINE_TIMEOUT=90 "$src/scripts/wine-run.sh" "$quarn" --log-reads --log "$work/events.log" \
    --script "$work/run.script" "$work/zonaro.dll" >"$work/host.out" 2>&1 ) &
host=$!
for _ in $(seq 600); do
  grep -q '^screenshot .*start\.png' "$work/events.log" 2>/dev/null && break
  sleep 0.02
done
grep -q '^screenshot .*start\.png' "$work/events.log" || fail "no first screenshot"
printf '%s\r\n' "${zones[0]}" >"$work/zonaro.ini"
sleep 3.5
printf '%s\r\n' "${zones[@]:1}" >>"$work/zonaro.ini"
sleep 2.5
printf '%s\r\n' "*WorldTime delta + 2 EU" "${zones[@]}" >"$work/new.ini"
rm "$work/zonaro.ini"
sleep 2.5
mv "$work/new.ini" "$work/zonaro.ini"
host_rc=0
wait "$host" || host_rc=$?
host=""
[ "$host_rc" -eq 0 ] || fail "Quarn.exe exited with $host_rc: $(cat "$work/host.out")"

# Each step lasts longer than a look: the half list, the whole one and the moved one were read.
start_at="$(grep -n '^screenshot .*start\.png' "$work/events.log" | cut -d: -f1)"
reads="$(sed -n "$start_at,\$p" "$work/events.log" | grep -c '^open .*\\zonaro\.ini$' || true)"
[ "$reads" -ge 3 ] || fail "the list was read $reads times while it was written, not 3 or more"
items() { sed -n "$1,\$p" "$work/events.log" | grep -E '^menu \| +item [a-z]+\|@Zonaro ChangeTo' | head -"$2"; }
last_menu="$(grep -n '^menu show' "$work/events.log" | sed -n 1p | cut -d: -f1)"
[ "$(items "$last_menu" 4 | grep -c 'ChangeTo')" -eq 4 ] || fail "the moved list is not shown whole"
items "$last_menu" 4 | grep -qE 'item gamma\|@Zonaro ChangeTo gamma\|checked$' || fail "gamma is not chosen at the end"
case "$(grep '^tooltip ' "$work/events.log")" in *$'> gamma\t'*) ;; *) fail "the tooltip does not mark gamma" ;; esac
grep -q '^errorbox ' "$work/events.log" && fail "a box was shown"
grep -q 'tovik' "$work/zonaro.ini" "$work/events.log" && fail "the example list was made"
grep -q $'^zonaro.selected: gamma\r$' "$work/zonaro.rc" || fail "zonaro.rc lost gamma: $(cat "$work/zonaro.rc")"
echo "list_saved_in_steps: ok"
