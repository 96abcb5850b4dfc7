#!/usr/bin/env bash
# The demo: builds the plugin, runs it in the stand-in Quarn host with a sample list of zones
# under each shipped style, and saves to BUILD/demo/ (build/win32/demo/ by default) what a
# fresh install shows, in its 12-hour form: a screenshot per style, the right-click menu with
# its Configuration submenu, an error box, the clock docked in the slit, three of the tooltip
# (the sample list, names in other languages, and changes of clocks coming), and the clock in
# the 24-hour form; the
# source tree is left as it was.
# Usage: scripts/demo.sh [--update-docs] [SCREENSHOT.png]
#   SCREENSHOT.png       also gets a copy of the first style's screenshot
#   --update-docs        also replaces the pictures of the README and the readme page in
#                        docs/screenshots/ (tracked files), compressed
# On the real display (DISPLAY set) each style stays up for ZONARO_DEMO_SECONDS (default 15);
# otherwise the run happens under Xvfb and lasts a few seconds per style.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
update_docs=0
out=""
for arg in "$@"; do
  case "$arg" in
    --update-docs) update_docs=1 ;;
    -*) echo "usage: scripts/demo.sh [--update-docs] [SCREENSHOT.png]" >&2; exit 2 ;;
    *) [ -z "$out" ] || { echo "demo: one screenshot file at most" >&2; exit 2; }; out="$arg" ;;
  esac
done
# A relative file name is taken from where the demo was started.
case "$out" in ""|/*) ;; *) out="$PWD/$out" ;; esac
cd "$root"

# ZONARO_DEMO_BUILD names another build folder of the win32 preset (default: the preset's own).
build="${ZONARO_DEMO_BUILD:-build/win32}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
scripts/setup.sh
# A configured tree configures itself again when its CMake files change.
[ -f "$build/CMakeCache.txt" ] || cmake --preset win32 -B "$build" >/dev/null
cmake --build "$build" --target zonaro Quarn hover-shot tooltip_test

. "$root/scripts/wine-env.sh"
real_display="${DISPLAY:-}"
# What this tree already had running (an Xvfb, a wineserver) stays; what the demo starts, it
# stops at the end, by the Xvfb's process id and by the prefix's server lock.
xvfb_before="$(cat "$ZONARO_WINE_DIR/xvfb.pid" 2>/dev/null || true)"
if [ -n "$xvfb_before" ] && ! kill -0 "$xvfb_before" 2>/dev/null; then xvfb_before=""; fi
zonaro_wine_display
server_before=0
wineserver -k0 >/dev/null 2>&1 && server_before=1
zonaro_wine_prefix

if [ -n "$real_display" ]; then
  seconds="${ZONARO_DEMO_SECONDS:-15}"
else
  seconds="${ZONARO_DEMO_SECONDS:-7}"
fi

work="$(mktemp -d)"
cleanup() {
  rm -rf "$work"
  [ "$server_before" = 1 ] || wineserver -k >/dev/null 2>&1 || true
  zonaro_wine_stop_display "$xvfb_before"
}
trap cleanup EXIT

shots="$build/demo"
mkdir -p "$shots"
# One run of Quarn.exe with a script: run_script NAME STYLE RC SCRIPT [--slit] runs the sample
# list in $work/NAME with the settings and the script given as lines of text.
run_script() {
  local name="$1" style="$2" rc="$3" script="$4" run="$work/$1"
  shift 4
  mkdir -p "$run"
  # The plugin, and beside it the helper its downloads run in, as the zip installs them.
  cp "$build/zonaro.dll" "$build/zonaro-fetch.exe" "docs/styles/$style.style" "$run/"
  cp docs/sample/zonaro.ini "$run/zonaro.ini"
  printf '%s\n' "$rc" | sed 's/$/\r/' > "$run/zonaro.rc"
  printf '%s\nstop\n' "$script" | sed 's/$/\r/' > "$run/demo.script"
  ( cd "$run" && timeout -k 5 $((seconds + 60)) wine "$build/minihost/Quarn.exe" "$@" --style "$run/$style.style" \
      --log "$run/host.log" --script "$run/demo.script" "$run/zonaro.dll" </dev/null >"$run/wine.out" 2>&1 ) || {
    echo "demo: Quarn.exe failed in the run $name" >&2; grep -v '^menu |' "$run/host.log" >&2 2>/dev/null || true; exit 1; }
}
# keep NAME FROM: a picture the run saved goes to $shots/NAME.png.
keep() {
  if [ ! -s "$2" ]; then echo "demo: no picture $1" >&2; exit 1; fi
  cp "$2" "$shots/$1.png"
  echo "demo: $shots/$1.png"
}

# Placed near the top-left corner, cycling through the zones every five seconds; the times
# in the 12-hour form a fresh install shows.
for style in dark light inherit; do
  echo "demo: style $style for ${seconds}s"
  run_script "$style" "$style" "zonaro.x: 20
zonaro.y: 20
zonaro.alwaysontop: true
zonaro.snapwindow: true
zonaro.autocycle: true
zonaro.selected: London" "wait $((seconds * 1000))
screenshot 0 $work/$style/$style.png"
  keep "$style" "$work/$style/$style.png"
done

# What a fresh install shows beyond the clock: its menu with the Configuration submenu (drawn
# by the stand-in host, as Quarn draws its own), the box of a failed Synchronize (port 1 of
# the loopback address refuses, so nothing leaves the machine), then the 24-hour form.
echo "demo: the menu, an error box and the 24-hour form"
fresh="$work/fresh"
run_script fresh dark "zonaro.x: 20
zonaro.y: 20
zonaro.online.url: http://127.0.0.1:1/zonaro/online.ini" "wait 1500
menu 0 screenshot $fresh/menu.png Configuration
errorbox hold 1500
errorbox screenshot $fresh/errorbox.png
broadcast @Zonaro Synchronize
broadcast @Zonaro Toggle12HourDisplay
wait 500
screenshot 0 $fresh/clock-24h.png"
echo "demo: the clock docked in the slit"
run_script slit dark "zonaro.dockedtoslit: true" "wait 1500
screenshot slit $work/slit/slit.png" --slit
keep menu "$fresh/menu.png"
keep errorbox "$fresh/errorbox.png"
keep clock-24h "$fresh/clock-24h.png"
keep slit "$work/slit/slit.png"

# The tooltip: while the host runs the clock, hover-shot rests the mouse on it and saves the
# screen around the clock and its tooltip. hover_shot NAME LIST SELECTED saves $shots/NAME.png.
hover_shot() {
  local name="$1" list="$2" selected="$3" run="$work/$1" host hovered=0
  mkdir -p "$run"
  cp "$build/zonaro.dll" docs/styles/dark.style "$run/"
  cp "$list" "$run/zonaro.ini"
  printf '%s\r\n' "zonaro.x: 20" "zonaro.y: 20" "zonaro.alwaysontop: true" "zonaro.snapwindow: true" \
    "zonaro.autocycle: false" "zonaro.selected: $selected" > "$run/zonaro.rc"
  printf '%s\r\n' "wait $((seconds * 1000 + 4000))" "stop" > "$run/demo.script"
  echo "demo: the tooltip of $list for ${seconds}s"
  ( cd "$run" && exec timeout -k 5 $((seconds + 64)) wine "$build/minihost/Quarn.exe" \
      --style "$run/dark.style" --log "$run/host.log" --script "$run/demo.script" \
      "$run/zonaro.dll" </dev/null >"$run/wine.out" 2>&1 ) &
  host=$!
  ( cd "$run" && timeout -k 5 60 wine "$build/tools/hover-shot/hover-shot.exe" "$run/$name.png" 30 \
      </dev/null >"$run/hover.out" 2>&1 ) || hovered=1
  wait "$host" || { echo "demo: Quarn.exe failed while hovered" >&2; cat "$run/host.log" >&2 2>/dev/null || true; exit 1; }
  if [ "$hovered" != 0 ] || [ ! -s "$run/$name.png" ]; then
    echo "demo: no tooltip screenshot" >&2; cat "$run/hover.out" >&2 2>/dev/null || true; exit 1
  fi
  cp "$run/$name.png" "$shots/$name.png"
  echo "demo: $shots/$name.png"
}
hover_shot tooltip docs/sample/zonaro.ini London
# Names in other languages, saved in UTF-8 as Notepad saves lists.
hover_shot names docs/sample/names.ini São_Paulo
# Changes of clocks coming need an instant near one: the tooltip test draws the sample list's
# tip in-process at half an hour before Europe's change of 2026, the computer in London.
echo "demo: the tooltip with changes of clocks coming"
( cd "$work" && TZ=Europe/London ZONARO_TIP_PICTURE="Z:${work//\//\\}\\tooltip-changes.png" timeout -k 5 120 \
    wine "$build/tests/win/tooltip_test.exe" --gtest_also_run_disabled_tests --gtest_filter='TooltipPicture.*' \
    </dev/null >"$work/tooltip-changes.out" 2>&1 ) || {
  echo "demo: no picture of changes coming" >&2; cat "$work/tooltip-changes.out" >&2; exit 1; }
keep tooltip-changes "$work/tooltip-changes.png"

# Every picture the demo makes, as the README and the readme page show them.
pictures="dark light inherit menu errorbox clock-24h slit tooltip names tooltip-changes"
if [ -n "$out" ]; then
  mkdir -p "$(dirname "$out")"
  cp "$shots/dark.png" "$out"
  echo "demo: $out"
fi
if [ "$update_docs" = 1 ]; then
  # The host writes its PNGs uncompressed; the tracked copies are compressed.
  python3 - "$root/tests/page" "$shots" docs/screenshots $pictures <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_image import read_png, write_png
for name in sys.argv[4:]:
    width, height, channels, rows = read_png("%s/%s.png" % (sys.argv[2], name))
    write_png("%s/%s.png" % (sys.argv[3], name), width, channels, rows)
PY
  echo "demo: docs/screenshots/ updated"
fi
