# Sourced by the Wine runner and the test/demo scripts: one private 32-bit
# prefix per build tree, one display, one persistent wineserver.
ZONARO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
: "${ZONARO_WINE_DIR:=$ZONARO_ROOT/build/win32/wine}"
export WINEPREFIX="$ZONARO_WINE_DIR/prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe="
export LC_ALL=C.UTF-8

zonaro_wine_display() {
  # Use the real display when there is one, else one Xvfb shared by every run.
  if [ -n "${DISPLAY:-}" ] && [ -z "${ZONARO_FORCE_XVFB:-}" ]; then return 0; fi
  local num=97
  export DISPLAY=":$num"
  if ! [ -e "/tmp/.X11-unix/X$num" ] || ! xdpyinfo -display ":$num" >/dev/null 2>&1; then
    mkdir -p "$ZONARO_WINE_DIR"
    ( exec 9>"$ZONARO_WINE_DIR/xvfb.lock"; flock 9
      if ! xdpyinfo -display ":$num" >/dev/null 2>&1; then
        rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"
        setsid Xvfb ":$num" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 9>&- &
        # A server kept from the old display would hang every later start: begin afresh.
        WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1 9>&- || true
        for _ in $(seq 100); do xdpyinfo -display ":$num" >/dev/null 2>&1 && break; sleep 0.05; done
      fi )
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
