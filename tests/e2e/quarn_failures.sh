#!/usr/bin/env bash
# Quarn.exe reports what went wrong in its exit code and its log: a plugin that does not load,
# and every script line it does not understand, by its number; the run still ends on its own.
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

# A plugin path past what a path may hold is refused whole, never cut to another name; the
# plugin after it keeps its index.
long="$work/$(head -c 300 /dev/zero | tr '\0' p).dll"
cp "$dll" "$work/zonaro.dll"
printf 'menu 1 choose @Zonaro ToggleAutoCycle\nwait 300\nstop\n' >"$work/long.script"
rc=0; run --log "$work/events.log" --script "$work/long.script" "$long" "$work/zonaro.dll" || rc=$?
[ "$rc" -eq 1 ] || fail "too long a plugin path: exit $rc, not 1"
grep -qxF "plugin path too long $long" "$work/events.log" || fail "too long a plugin path not logged"
! grep -q "^plugin not loaded" "$work/events.log" || fail "a cut plugin path was loaded"
grep -qxF "status Zonaro -> AutoCycle enabled!" "$work/events.log" || fail "the plugin after the long path lost its index"

# A --log, --style or --script path past what a path may hold stops the run before anything
# starts: nothing is read from or written to the name it would be cut to.
cp "$src/docs/styles/dark.style" "$work/dark.style"
for option in log style script; do
  long="$work/$(head -c 250 /dev/zero | tr '\0' "${option:0:1}").$option"
  args=(--log "$work/events.log" --style "$work/dark.style" --script "$work/ok.script")
  for i in 0 2 4; do [ "${args[$i]}" = "--$option" ] && args[$((i + 1))]="$long"; done
  rm -f "$work/events.log"
  rc=0; run "${args[@]}" "$work/zonaro.dll" >"$work/out" 2>"$work/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "too long a --$option path: exit $rc, not 1"
  grep -qxF "$option path too long $long" "$work/err" || fail "too long a --$option path not said: $(cat "$work/err")"
  [ ! -e "$work/events.log" ] || fail "the run with too long a --$option path started"
done
[ -z "$(find "$work" -name 'll*')" ] || fail "a log at the cut --log path"

# Each line below but the good ones is wrong in its command or its arguments: a plugin named
# instead of its index, a word where a number belongs, a missing or an extra argument, the
# slit of a host that has none, a path past what a path may hold.
cp "$dll" "$work/zonaro.dll"
# Cut to 259 characters ("Z:" and the path), it would name a picture in $work.
fill=$((259 - 2 - ${#work} - 1 - 4))
longpng="$work/$(head -c "$fill" /dev/zero | tr '\0' s).png-and-more.png"
bad=(
  "frobnicate 3"
  "mouse 5 WM_LBUTTONDBLCLK"
  "menu zonaro.dll choose @Zonaro ToggleAutoCycle"
  "menu zonaro.dll"
  "menu 0 choose"
  "menu 0 pick @Zonaro ToggleAutoCycle"
  "mouse zonaro.dll WM_LBUTTONDBLCLK"
  "mouse 0 WM_MOUSEWHEEL up"
  "mouse 0 WM_LBUTTONDOWN 0 10"
  "wait"
  "wait soon"
  "screenshot 0"
  "screenshot slit $work/slit.png"
  "menu 0 screenshot"
  "errorbox hold"
  "errorbox hold soon"
  "errorbox hold 5 s"
  "errorbox screenshot"
  "errorbox keep 5"
  "reconfigure now"
  "screenshot 0 $longpng"
  "menu 0 screenshot $longpng"
  "errorbox screenshot $longpng"
  "style $work/$(head -c 250 /dev/zero | tr '\0' y).style"
)
{
  echo "wait 50"
  for line in "${bad[@]}"; do echo "$line"; done
  echo "menu 0 choose @Zonaro Toggle12HourDisplay"
  echo "wait 300"
  echo "stop"
} >"$work/bad.script"
rc=0; run --log "$work/events.log" --script "$work/bad.script" "$work/zonaro.dll" || rc=$?
[ "$rc" -eq 1 ] || fail "bad script: exit $rc, not 1"
for i in "${!bad[@]}"; do
  grep -qxF "script error line $((i + 2)): ${bad[$i]}" "$work/events.log" || fail "line $((i + 2)) not logged: ${bad[$i]}"
done
[ "$(grep -c '^script error' "$work/events.log")" -eq "${#bad[@]}" ] || fail "a good line was logged as an error"
! grep -q "^status Zonaro -> AutoCycle" "$work/events.log" || fail "a line not understood was run"
[ -z "$(find "$work" -name 'ss*')" ] || fail "a screenshot at a script line's cut path"
grep -qF "status Zonaro -> 12 hour display" "$work/events.log" || fail "the good menu line after the bad ones did not run"
grep -qxF "sticky remove" "$work/events.log" || fail "the plugin was not stopped after the bad lines"
echo "quarn_failures: ok"
