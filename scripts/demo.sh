#!/usr/bin/env bash
# The demo: builds the plugin, runs it in the stand-in Quarn host with a sample list of zones
# under each shipped style, and saves a screenshot per style and two of the tooltip (the
# sample list, and names in other languages) to BUILD/demo/ (build/win32/demo/ by default);
# the source tree is left as it was.
# Usage: scripts/demo.sh [--update-docs] [SCREENSHOT.png]
#   SCREENSHOT.png       also gets a copy of the first style's screenshot
#   --update-docs        also replaces the README's pictures in docs/screenshots/ (tracked files)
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
cmake --build "$build" --target zonaro Quarn hover-shot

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
for style in dark light inherit; do
  run="$work/$style"
  mkdir -p "$run"
  cp "$build/zonaro.dll" "$run/"
  cp docs/sample/zonaro.ini "$run/zonaro.ini"
  # Placed near the top-left corner, cycling through the zones every five seconds.
  printf '%s\r\n' "zonaro.x: 20" "zonaro.y: 20" "zonaro.alwaysontop: true" \
    "zonaro.snapwindow: true" "zonaro.12hour.display: false" "zonaro.autocycle: true" \
    "zonaro.selected: London" > "$run/zonaro.rc"
  cp "docs/styles/$style.style" "$run/$style.style"
  shot="$run/$style.png"
  # Quarn.exe reads Unix paths as Z:\ paths.
  printf '%s\r\n' "wait $((seconds * 1000))" "screenshot 0 $shot" "stop" > "$run/demo.script"
  echo "demo: style $style for ${seconds}s"
  ( cd "$run" && timeout -k 5 $((seconds + 60)) wine "$build/minihost/Quarn.exe" \
      --style "$run/$style.style" --log "$run/host.log" --script "$run/demo.script" \
      "$run/zonaro.dll" </dev/null >"$run/wine.out" 2>&1 ) || {
    echo "demo: Quarn.exe failed under style $style" >&2; cat "$run/host.log" >&2 2>/dev/null || true; exit 1; }
  if [ ! -s "$shot" ]; then
    echo "demo: no screenshot for style $style" >&2; exit 1
  fi
  cp "$shot" "$shots/$style.png"
  echo "demo: $shots/$style.png"
done

# The tooltip: while the host runs the clock, hover-shot rests the mouse on it and saves the
# screen around the clock and its tooltip. hover_shot NAME LIST SELECTED saves $shots/NAME.png.
hover_shot() {
  local name="$1" list="$2" selected="$3" run="$work/$1" host hovered=0
  mkdir -p "$run"
  cp "$build/zonaro.dll" docs/styles/dark.style "$run/"
  cp "$list" "$run/zonaro.ini"
  printf '%s\r\n' "zonaro.x: 20" "zonaro.y: 20" "zonaro.alwaysontop: true" "zonaro.snapwindow: true" \
    "zonaro.12hour.display: false" "zonaro.autocycle: false" "zonaro.selected: $selected" > "$run/zonaro.rc"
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

if [ -n "$out" ]; then
  mkdir -p "$(dirname "$out")"
  cp "$shots/dark.png" "$out"
  echo "demo: $out"
fi
if [ "$update_docs" = 1 ]; then
  for name in dark light inherit tooltip names; do cp "$shots/$name.png" "docs/screenshots/$name.png"; done
  echo "demo: docs/screenshots/ updated"
fi
