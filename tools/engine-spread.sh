#!/bin/bash
# Calls the KV98 engine's CPU and memory measurements through COM RUNS times
# (default 5) under Wine, as the main program does, and prints per figure the
# mean, sample standard deviation, relative spread in % and time per call,
# with the load average before and after. ALL=1 adds the other measuring calls
# of a full Go (system samples, 2D video, disk) so the total measuring time of
# a whole run shows.
#   tools/engine-spread.sh [BUILD_DIR]      (default: build; RUNS=n, ALL=1 in the environment)
# The build must hold KV98.dll and engine-spread.exe (ninja -C BUILD_DIR).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RUNS="${RUNS:-5}"
PREFIX="$BUILD/wineprefix"
EXE="$BUILD/tools/engine-spread/engine-spread.exe"
DLL="$BUILD/engine/KV98.dll"
for f in "$EXE" "$DLL"; do
  [ -f "$f" ] || { echo "engine-spread: missing $f (build first: ninja -C $BUILD)" >&2; exit 1; }
done
args=("$RUNS")
[ "${ALL:-0}" = 1 ] && args+=(--all)

"$HERE/wine-regsvr.sh" --prefix "$PREFIX" "$DLL"
echo "load before: $(uptime)"
"$HERE/wine-run.sh" --prefix "$PREFIX" "$EXE" "${args[@]}" | tr -d '\r'
echo "load after:  $(uptime)"
if command -v cc >/dev/null; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cc -O2 -o "$work/native_spin" "$HERE/engine-spread/native_spin.c" -lm
  echo "the host itself, right after (one thread, 0.5 s a run):"
  "$work/native_spin" "$RUNS"
  echo "load at the end: $(uptime)"
fi
