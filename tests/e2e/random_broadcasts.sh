#!/usr/bin/env bash
# The real zonaro.dll in Quarn.exe takes a few hundred broadcasts of random bytes (lengths 0 to
# 10,000): none is a command, so nothing may answer, change or break; a real command afterwards
# still works, and the settings file holds what it held, with the zone saved at stop.
# Usage: random_broadcasts.sh QUARN_EXE ZONARO_DLL SOURCE_DIR
set -euo pipefail
quarn="$1"; dll="$2"; src="$3"
work="$(mktemp -d /tmp/zonaro-e2e-random.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- event log (first lines):"; head -c 3000 "$work/events.log" 2>/dev/null || true; exit 1; }

cp "$dll" "$work/zonaro.dll"
printf '%s\r\n' "*WorldTime alpha + 1 EU" "*WorldTime beta - 5 US" >"$work/zonaro.ini"
printf '%s\r\n' "zonaro.x: 30" "zonaro.y: 40" "zonaro.alwaysontop: false" "zonaro.snapwindow: true" \
  "zonaro.transparency: false" "zonaro.transparency.alpha: 60" "zonaro.dockedtoslit: false" \
  "zonaro.12hour.display: true" "zonaro.autocycle: false" "zonaro.selected: alpha" \
  "zonaro.online: false" "zonaro.online.url: http://127.0.0.1:9/online.ini" >"$work/zonaro.rc"
cp "$work/zonaro.rc" "$work/rc.before"

# Random bytes but NUL, CR and LF (they end a script line); seeded, so a failure repeats.
python3 - "$work/run.script" <<'PY'
import random, sys
rng = random.Random(20261222)
allowed = bytes(b for b in range(1, 256) if b not in (10, 13))
with open(sys.argv[1], "wb") as out:
    out.write(b"wait 200\n")
    for i in range(300):
        n = rng.choice([0, 1, 2, 7, 64, 4095, 4096, 4097, 10000]) if i % 3 == 0 else rng.randrange(0, 10001)
        text = bytes(rng.choice(allowed) for _ in range(n))
        assert b"@zonaro" not in text.lower() and b"@qn" not in text.lower()
        out.write(b"broadcast " + text + b"\n")
    out.write(b"wait 100\nbroadcast @Zonaro ChangeTo beta\nwait 100\nstop\n")
PY

rc=0
ZONARO_WINE_TIMEOUT="${ZONARO_WINE_TIMEOUT:-120}" "$src/scripts/wine-run.sh" "$quarn" --slit --record-execute \
  --log "$work/events.log" --script "$work/run.script" "$work/zonaro.dll" || rc=$?
[ "$rc" -eq 0 ] || fail "Quarn.exe exited with $rc"

[ "$(grep -a -c '^broadcast ' "$work/events.log")" -eq 301 ] || fail "not every broadcast was sent"
! grep -a -q '^script error' "$work/events.log" || fail "a script line failed"
! grep -a -q '^errorbox ' "$work/events.log" || fail "an error box came up"
grep -a -q '^unsubscribe ' "$work/events.log" || fail "the plugin did not stop"
# The only status text is the real command's.
[ "$(grep -a -c '^status ' "$work/events.log")" -eq 1 ] || fail "a random text was answered"
grep -a -qxF "status Zonaro -> beta selected!" "$work/events.log" || fail "the command after the noise did nothing"
! grep -a -q '^slit \|^transparency \|^execute \|^menu ' "$work/events.log" || fail "a random text changed something"

# Only the zone changed, by the real command.
sed 's/^zonaro.selected: alpha/zonaro.selected: beta/' "$work/rc.before" >"$work/rc.expected"
cmp -s "$work/rc.expected" "$work/zonaro.rc" || { diff "$work/rc.expected" "$work/zonaro.rc" || true; fail "settings file changed"; }
echo "random_broadcasts: ok"
