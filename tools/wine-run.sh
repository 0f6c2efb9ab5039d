#!/bin/bash
# Runs a Windows program under Wine with a project-local prefix.
#   wine-run.sh [--prefix DIR] program.exe [args...]
# The prefix is created on first use. Without a display an Xvfb is started for
# the run (or the one of a running wine-session.sh is reused). Nothing is left
# behind: a server or Xvfb started here is stopped before this script exits.
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$HERE/wine-env.sh"

prefix="${KORVANE_WINEPREFIX:-$PWD/wineprefix}"
if [ "${1:-}" = "--prefix" ]; then prefix="$2"; shift 2; fi
[ $# -ge 1 ] || { echo "usage: wine-run.sh [--prefix DIR] program [args...]" >&2; exit 2; }

korvane_wine_env "$prefix"
own_x=""
if ! korvane_session_display; then
  korvane_start_xvfb "$prefix/.run-xvfb.$$" || exit 1
  own_x=1
fi
korvane_ensure_prefix || exit 1

session=""
[ -f "$prefix/.session/active" ] && session=1

"$KORVANE_WINE" "$@"
rc=$?

if [ -z "$session" ]; then
  # Let the server go; it exits on its own once its last client is gone.
  "$KORVANE_WINESERVER" -w 2>/dev/null
fi
[ -n "$own_x" ] && korvane_stop_xvfb "$prefix/.run-xvfb.$$"
exit $rc
