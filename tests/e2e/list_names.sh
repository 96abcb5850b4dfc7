#!/usr/bin/env bash
# Names in other languages with the real zonaro.dll in Quarn.exe: a list in UTF-8 (and one line
# in Windows-1252) shows every name as written in the tooltip; the menu titles and the status
# text are Windows-1252 text while the commands keep the list's bytes, and choosing Kraków
# selects it; the window draws the same pixels as for the same list saved in Windows-1252.
# Usage: list_names.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-names.XXXXXX)"
trap 'rm -rf "$work"' EXIT
. "$src/tests/e2e/lib/quarn_log.sh"
fail() { echo "FAIL: $*"; echo "--- event log:"; cat -v "$work/events.log" 2>/dev/null || true; exit 1; }

# run_list NAME SAO_PAULO ZURICH KRAKOW: Quarn.exe on a list of the three names written so,
# São Paulo selected, then Kraków chosen from the menu; leaves events.log and NAME.png.
run_list() {
  local name="$1"
  printf '*WorldTime %s - 3 BR\r\n*WorldTime %s + 1 EU\r\n*WorldTime %s + 1 EU\r\n' "$2" "$3" "$4" >"$work/zonaro.ini"
  printf '%s\r\n' "zonaro.x: 40" "zonaro.y: 50" "zonaro.autocycle: false" "zonaro.12hour.display: false" \
    "zonaro.selected: $2" >"$work/zonaro.rc"
  printf '%s\r\n' "wait 1000" "tooltip 0" "menu 0 choose @Zonaro ChangeTo $4" "wait 300" "screenshot 0 $work/$name.png" \
    "stop" >"$work/run.script"
  ( cd "$work" && run_quarn --script "$work/run.script" "$work/zonaro.dll" )
}

cp "$dll" "$work/zonaro.dll"
run_list utf8 $'S\xc3\xa3o_Paulo' $'Z\xfcrich' $'Krak\xc3\xb3w'
log="$work/events.log"

# The tooltip, logged in UTF-8: every name as the list means it, Zürich too.
tip="$(grep '^tooltip ' "$log")" || fail "no tooltip text"
for line in $'> S\xc3\xa3o_Paulo\t' $'  Z\xc3\xbcrich\t' $'  Krak\xc3\xb3w\t'; do
  case "$tip" in *"$line"*) ;; *) fail "the tooltip lacks '$line': $tip" ;; esac
done
# Titles in Windows-1252, commands in the list's bytes.
for item in $'S\xe3o_Paulo|@Zonaro ChangeTo S\xc3\xa3o_Paulo|checked' $'Z\xfcrich|@Zonaro ChangeTo Z\xfcrich|unchecked' \
            $'Krak\xf3w|@Zonaro ChangeTo Krak\xc3\xb3w|unchecked'; do
  grep -qxF -- "menu |   item $item" "$log" || fail "the menu lacks the item '$item'"
done
grep -qxF -- $'status Zonaro -> Krak\xf3w selected!' "$log" || fail "Kraków was not selected"
grep -qxF -- $'zonaro.selected: Krak\xc3\xb3w\r' "$work/zonaro.rc" || fail "zonaro.rc does not remember Kraków as written"

# The same list in Windows-1252: the same window, pixel for pixel.
run_list ansi $'S\xe3o_Paulo' $'Z\xfcrich' $'Krak\xf3w'
grep -qxF -- $'status Zonaro -> Krak\xf3w selected!' "$log" || fail "Kraków in Windows-1252 was not selected"
same_name_row "$work/utf8.png" "$work/ansi.png" || fail "the UTF-8 list draws another window than the Windows-1252 one"
echo "list_names: ok"
