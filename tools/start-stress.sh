#!/bin/bash
# Back-to-back unattended starts, as a lab script makes them: korvane.exe /run
# of the system area, COUNT times one after the other on one display, counting
# the starts that did not end with exit 0. Each start has a Wine of its own
# (server and desktop process started afresh), or with --session all share one
# wineserver, as the test bench and go-spread.sh run them. With --beside, a
# second prefix's Korvane runs Gos on the same display all the while.
#   tools/start-stress.sh BUILD_DIR [COUNT] [--session] [--beside]
# Prints one line per failed start and "N starts, F failed"; exits 1 when any failed.
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$HERE/wine-env.sh"
build="$(cd "${1:?usage: start-stress.sh BUILD_DIR [COUNT] [--beside]}" && pwd)"
count="${2:-200}"
beside="" session=""
for a in "${@:3}"; do
  case "$a" in
    --beside) beside=1 ;;
    --session) session=1 ;;
    *) echo "unknown option $a" >&2; exit 2 ;;
  esac
done
korvane="$build/shell/ui/korvane.exe"
prefix="$build/wineprefix-stress${session:+-session}"
other="$prefix-beside"
state="$(mktemp -d)"

cleanup() {
  touch "$state/stop"
  [ -n "${beside_pid:-}" ] && wait "$beside_pid" 2>/dev/null
  [ -n "$session" ] && "$HERE/wine-session.sh" stop "$prefix"
  korvane_stop_xvfb "$state/x"
  rm -rf "$state"
}
trap cleanup EXIT

# One display for every start, as on a lab machine.
unset DISPLAY
korvane_wine_env "$prefix"
korvane_start_xvfb "$state/x" || exit 1
for p in "$prefix" ${beside:+"$other"}; do
  "$HERE/wine-regsvr.sh" --prefix "$p" "$build/engine/KV98.dll" || { echo "registering in $p failed" >&2; exit 1; }
done

[ -n "$session" ] && { "$HERE/wine-session.sh" start "$prefix" || exit 1; }
if [ -n "$beside" ]; then
  (
    while [ ! -f "$state/stop" ]; do
      "$HERE/wine-run.sh" --prefix "$other" "$korvane" /run /tests:system,cpu /repeat:1 \
        >/dev/null 2>&1
    done
  ) &
  beside_pid=$!
fi

failed=0
for i in $(seq 1 "$count"); do
  timeout 300 "$HERE/wine-run.sh" --prefix "$prefix" "$korvane" /run /tests:system /repeat:1 \
    >"$state/out.txt" 2>"$state/err.txt"
  rc=$?
  if [ "$rc" != 0 ]; then
    failed=$((failed + 1))
    echo "start $i: exit $rc: $(grep -m1 -v '^$' "$state/out.txt")"
    # What Wine said (WINEDEBUG) during the failed start, for the cause.
    cp "$state/err.txt" "$build/start-stress-$i.stderr.txt"
  fi
done
echo "$count starts${session:+ in one Wine session}, $failed failed${beside:+ (with a Korvane of another prefix on the display)}"
[ "$failed" = 0 ]
