# Sourced by scripts/test and scripts/demo: a display (Xvfb when there is
# none) and a ready Wine prefix with a persistent wineserver.
ROOT="${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export WINEPREFIX="${WINEPREFIX:-$ROOT/build/wine}"
export WINEARCH=win32
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

velko_start_display() {
  if [ -n "${DISPLAY:-}" ] && [ -z "${VELKO_FORCE_XVFB:-}" ]; then return; fi
  local fifo; fifo="$(mktemp -u)"; mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  VELKO_XVFB_PID=$!
  local n; read -r n <"$fifo"; rm -f "$fifo"
  export DISPLAY=":$n"
}

velko_start_wine() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "preparing Wine prefix in $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
  wineserver -p >/dev/null 2>&1 || true
  # A crashing program ends at once instead of waiting in Wine's debugger
  # until the test's timeout.
  if [ ! -f "$WINEPREFIX/velko-no-debugger" ]; then
    # (a debugger that does not exist: with none set, Wine starts its own)
    wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /d 'velko-no-debugger.exe' /f >/dev/null 2>&1 || true
    touch "$WINEPREFIX/velko-no-debugger"
  fi
  # Wine's desktop binds to the display of the first program that needs it;
  # wine-run falls back to this one when a shell has none.
  echo "$DISPLAY" > "$WINEPREFIX/velko-display"
  # Start Wine's own services now, detached from any test's output pipe:
  # started by a test they would keep its pipe open after it ends.
  wine wineboot </dev/null >/dev/null 2>&1 || true
}

velko_stop() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${VELKO_XVFB_PID:-}" ]; then kill "$VELKO_XVFB_PID" 2>/dev/null || true; fi
}
