# Sourced by the Wine runner and the test/demo scripts: one private prefix per build tree
# (32-bit in build/win32, 64-bit in build/win64), one display, one persistent wineserver each.
ZONARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Selects the prefix of an architecture, win32 or win64: its folder is the one given, else the
# build tree's. ZONARO_WINE is the loader for its programs: the 64-bit one started directly
# saves the 32-bit loader's start and hand-over on every run.
# ZONARO_WINE_ALONE (set by the tests that move the one cursor and keyboard focus) selects the
# tree's second prefix, build/ARCH/wine-alone, which always has an Xvfb of its own: those tests
# have cursor and focus to themselves while the others run in the first prefix.
zonaro_wine_arch() {
  ZONARO_WINE_ARCH="$1"
  ZONARO_WINE_DIR="${2:-$ZONARO_ROOT/build/$1/wine${ZONARO_WINE_ALONE:+-alone}}"
  export WINEPREFIX="$ZONARO_WINE_DIR/prefix"
  export WINEARCH="$1"
  ZONARO_WINE=wine
  if [ "$1" = win64 ] && [ -x /usr/lib/wine/wine64 ]; then ZONARO_WINE=/usr/lib/wine/wine64; fi
}
zonaro_wine_arch "${ZONARO_WINE_ARCH:-win32}" "${ZONARO_WINE_DIR:-}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
export LC_ALL=C.UTF-8

zonaro_wine_display() {
  # Use the real display when there is one, else one Xvfb per build tree, on a display
  # number the X server picks itself (so builds sharing the machine never collide). Its
  # number and process id are kept in the build tree; whoever started it stops it by that id.
  if [ -n "${DISPLAY:-}" ] && [ -z "${ZONARO_FORCE_XVFB:-}${ZONARO_WINE_ALONE:-}" ]; then return 0; fi
  mkdir -p "$ZONARO_WINE_DIR"
  local numfile="$ZONARO_WINE_DIR/xvfb.display"
  local num=""
  num="$(
    exec 9>"$ZONARO_WINE_DIR/xvfb.lock"; flock 9
    old="$(cat "$numfile" 2>/dev/null || true)"
    if [ -n "$old" ] && xdpyinfo -display ":$old" >/dev/null 2>&1; then echo "$old"; exit 0; fi
    rm -f "$numfile" "$ZONARO_WINE_DIR/xvfb.pid" "$ZONARO_WINE_DIR/xvfb.fd"
    : >"$ZONARO_WINE_DIR/xvfb.fd"
    setsid Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp \
      8>"$ZONARO_WINE_DIR/xvfb.fd" </dev/null >/dev/null 2>&1 9>&- &
    echo $! >"$ZONARO_WINE_DIR/xvfb.pid"
    got=""
    for _ in $(seq 200); do
      got="$(tr -dc 0-9 <"$ZONARO_WINE_DIR/xvfb.fd")"
      if [ -n "$got" ] && xdpyinfo -display ":$got" >/dev/null 2>&1; then break; fi
      got=""; sleep 0.05
    done
    [ -n "$got" ] || exit 1
    echo "$got" >"$numfile"
    # A server kept from an old display would hang every later start: begin afresh.
    WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 9>&- || true
    echo "$got"
  )" || true
  if [ -z "$num" ]; then echo "wine-env: could not start Xvfb" >&2; return 1; fi
  export DISPLAY=":$num"
}

# Stops the Xvfb of this build tree when its process id differs from the one given (the id
# it had before the caller began, empty when there was none): only what the caller started.
zonaro_wine_stop_display() {
  local before="${1:-}" pid
  pid="$(cat "$ZONARO_WINE_DIR/xvfb.pid" 2>/dev/null || true)"
  if [ -n "$pid" ] && [ "$pid" != "$before" ]; then
    kill "$pid" 2>/dev/null || true
    rm -f "$ZONARO_WINE_DIR/xvfb.pid" "$ZONARO_WINE_DIR/xvfb.display" "$ZONARO_WINE_DIR/xvfb.fd"
  fi
}

zonaro_wine_prefix() {
  # Parallel first starts of a fresh prefix fail, so the first one builds it under a lock.
  mkdir -p "$ZONARO_WINE_DIR"
  if [ ! -f "$ZONARO_WINE_DIR/prefix.ready" ]; then
    ( exec 9>"$ZONARO_WINE_DIR/prefix.lock"; flock 9
      if [ ! -f "$ZONARO_WINE_DIR/prefix.ready" ]; then
        rm -rf "$WINEPREFIX"
        timeout 240 wineboot -i </dev/null >/dev/null 2>&1 9>&- || true
        timeout 120 wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
        # Without a window manager (Xvfb) Wine waits 2 s whenever a managed window is
        # destroyed; our windows need no manager.
        timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&- || true
        timeout 60 wineserver -w </dev/null >/dev/null 2>&1 9>&- || true
        touch "$ZONARO_WINE_DIR/prefix.ready"
      fi )
  fi
  # A persistent server keeps every later start warm. It must inherit none of our
  # descriptors (locks, output pipes), or whoever waits on them would wait forever.
  # A second call finds the running server and leaves it (exit code 2).
  # A new server's first programs start Wine's services; programs that run while those are
  # still coming up now and then crash on exit, so a new server is warmed up first, once.
  ( exec 9>"$ZONARO_WINE_DIR/server.lock"; flock 9
    if setsid wineserver -p </dev/null >/dev/null 2>&1 9>&-; then
      timeout 60 wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi )
}
