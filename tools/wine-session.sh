#!/bin/bash
# Starts or stops a persistent Wine session for a prefix: one Xvfb (when no
# display is set) and one wineserver that outlives single runs, so a test run
# does not pay the server start for every program.
#   wine-session.sh start|stop PREFIX
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$HERE/wine-env.sh"
cmd="${1:-}"; prefix="${2:-}"
[ -n "$cmd" ] && [ -n "$prefix" ] || { echo "usage: wine-session.sh start|stop PREFIX" >&2; exit 2; }
korvane_wine_env "$prefix"
sdir="$WINEPREFIX/.session"
mkdir -p "$sdir"
case "$cmd" in
  start)
    if ! korvane_session_display; then
      korvane_start_xvfb "$sdir" || exit 1
    fi
    korvane_ensure_prefix || exit 1
    # Background processes must not hold the caller's output open (CTest
    # waits for it), so the server and Wine's own services start here with
    # their output sent to a log: the server, services and the desktop process
    # (started by the first window, which rundll32 makes).
    "$KORVANE_WINESERVER" -p </dev/null >>"$sdir/wine.log" 2>&1
    "$KORVANE_WINE" rundll32.exe user32.dll,MessageBeep </dev/null >>"$sdir/wine.log" 2>&1
    touch "$sdir/active"
    ;;
  stop)
    rm -f "$sdir/active"
    "$KORVANE_WINESERVER" -k 2>/dev/null
    "$KORVANE_WINESERVER" -w 2>/dev/null
    korvane_stop_xvfb "$sdir"
    rm -rf "$sdir"
    ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
