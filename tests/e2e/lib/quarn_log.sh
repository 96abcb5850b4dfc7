# Sourced by the end-to-end scripts: runs Quarn.exe with its event log in $work/events.log and
# checks that log. The script sets quarn, src and work and defines fail.

# run_quarn ARGS...: Quarn.exe with the log and recorded executes; a non-zero exit fails.
run_quarn() {
  local rc=0
  ZONARO_WINE_TIMEOUT="${ZONARO_WINE_TIMEOUT:-90}" "$src/scripts/wine-run.sh" "$quarn" --record-execute \
    --log "$work/events.log" "$@" || rc=$?
  [ "$rc" -eq 0 ] || fail "Quarn.exe exited with $rc"
}

# The line number of the first event equal to the text, empty when there is none.
at() { grep -nxF -- "$1" "$work/events.log" | head -1 | cut -d: -f1 || true; }

# expect_in_order EVENT...: each event is in the log, after the one before it.
expect_in_order() {
  local last=0 n event
  for event in "$@"; do
    n="$(at "$event")"
    [ -n "$n" ] || fail "missing event '$event'"
    [ "$n" -gt "$last" ] || fail "'$event' out of order"
    last="$n"
  done
}

# same_name_row A.png B.png: both screenshots have one size and the same upper half, the row
# of the zone's name (the time below it may have moved on between two runs).
same_name_row() {
  python3 - "$src/tests/page" "$1" "$2" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_image import read_png
a, b = read_png(sys.argv[2]), read_png(sys.argv[3])
sys.exit(0 if a[:2] == b[:2] and a[3][:a[1] // 2] == b[3][:b[1] // 2] else 1)
PY
}
