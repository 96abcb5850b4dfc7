#!/usr/bin/env bash
# The demo as the README runs it, in a short form: every picture of the README and the readme
# page lands in the build tree, the first style's also in the file named, and the tracked
# pictures in docs/screenshots/ stay as they are.
# Usage: demo_run.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src="$1"; build="$2"
work="$(mktemp -d /tmp/zonaro-e2e-demo.XXXXXX)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; echo "--- demo:"; tail -20 "$work/demo.out" 2>/dev/null || true; exit 1; }
is_png() { [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ]; }

sums() { (cd "$src/docs/screenshots" && sha256sum -- *.png); }
before="$(sums)"
rm -f "$build/demo/"*.png
ZONARO_DEMO_BUILD="$build" ZONARO_DEMO_SECONDS=2 bash "$src/scripts/demo.sh" "$work/out/first.png" \
  >"$work/demo.out" 2>&1 || fail "the demo failed"
[ "$(sums)" = "$before" ] || fail "the demo changed docs/screenshots/"
for name in dark light inherit menu errorbox clock-24h slit tooltip names tooltip-changes; do
  [ -s "$build/demo/$name.png" ] && is_png "$build/demo/$name.png" || fail "no $build/demo/$name.png"
done
is_png "$work/out/first.png" || fail "the file named holds no PNG"
cmp -s "$work/out/first.png" "$build/demo/dark.png" || fail "the file named is not the first style's screenshot"
echo "demo_run: ok"
