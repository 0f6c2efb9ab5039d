# Shared helpers of the Wine runner and the Wine session (sourced, not run).
KORVANE_WINE=/usr/lib/wine/wine64
KORVANE_WINESERVER=/usr/lib/wine/wineserver64
[ -x "$KORVANE_WINESERVER" ] || KORVANE_WINESERVER=/usr/lib/wine/wineserver

korvane_wine_env() {
  mkdir -p "$1"
  export WINEPREFIX="$(cd "$1" && pwd)"
  export WINEARCH=win64
  export WINEDEBUG="${WINEDEBUG:--all}"
  # No Mono/Gecko install prompts when the prefix is made, and no menu
  # entries or icons in the Unix home for the shortcuts a setup makes.
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winemenubuilder.exe=}"
}

# Uses the user's display, else the Xvfb of a running session. Fails when neither.
korvane_session_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local f="$WINEPREFIX/.session/display" pid
  if [ -f "$f" ] && [ -f "$WINEPREFIX/.session/xvfb.pid" ]; then
    pid=$(cat "$WINEPREFIX/.session/xvfb.pid")
    if kill -0 "$pid" 2>/dev/null; then
      export DISPLAY=":$(cat "$f")"
      return 0
    fi
  fi
  return 1
}

# korvane_start_xvfb STATEDIR: starts an Xvfb on a free display, records it.
korvane_start_xvfb() {
  local dir="$1"
  mkdir -p "$dir"
  rm -f "$dir/display"
  Xvfb -displayfd 8 -screen 0 1024x768x24 -nolisten tcp -noreset 8>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
  echo $! >"$dir/xvfb.pid"
  for _ in $(seq 1 100); do
    if [ -s "$dir/display" ]; then
      export DISPLAY=":$(head -n1 "$dir/display")"
      return 0
    fi
    sleep 0.1
  done
  echo "wine-run: Xvfb did not start (see $dir/xvfb.log)" >&2
  return 1
}

korvane_stop_xvfb() {
  local dir="$1" pid
  if [ -f "$dir/xvfb.pid" ]; then
    pid=$(cat "$dir/xvfb.pid")
    kill "$pid" 2>/dev/null
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
  fi
  [ "$dir" != "$WINEPREFIX/.session" ] && rm -rf "$dir"
}

# Creates the prefix on first use, once even when several runs start together.
korvane_ensure_prefix() {
  [ -f "$WINEPREFIX/.korvane-ready" ] && return 0
  (
    flock 7
    [ -f "$WINEPREFIX/.korvane-ready" ] && exit 0
    "$KORVANE_WINE" wineboot -i >/dev/null 2>&1
    # Without a window manager Wine stalls on every window close unless unmanaged.
    "$KORVANE_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    "$KORVANE_WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d Y /f >/dev/null 2>&1
    # A new prefix links the profile's shell folders to the Unix home; make them
    # real folders so nothing the programs write lands outside the prefix.
    for d in "$WINEPREFIX"/drive_c/users/*/; do
      for l in "$d"*; do
        if [ -L "$l" ]; then rm -f "$l"; mkdir -p "$l"; fi
      done
      mkdir -p "$d/Desktop"
    done
    "$KORVANE_WINESERVER" -w
    touch "$WINEPREFIX/.korvane-ready"
  ) 7>"$WINEPREFIX.lock"
  [ -f "$WINEPREFIX/.korvane-ready" ] || { echo "wine-run: prefix creation failed" >&2; return 1; }
}
