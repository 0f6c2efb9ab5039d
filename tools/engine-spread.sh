#!/bin/bash
# Calls the KV98 engine's CPU and memory measurements through COM RUNS times
# (default 5) under Wine, as the main program does, and prints per figure the
# mean, sample standard deviation, relative spread in % and time per call,
# with the load average before and after, and the same CPU work
# built natively and run on the host before and after, so the machine's own
# spread in those minutes shows beside the engine's. ALL=1 adds the other measuring calls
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

twin=""
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
if command -v g++ >/dev/null; then
  twin="$work/native-twin"
  g++ -O2 -std=c++17 -I"$ROOT/engine" -I"$HERE/engine-spread" -o "$twin" \
    "$HERE/engine-spread/native_twin.cpp" "$ROOT/engine/measure/cpu_kernels.cpp" \
    "$ROOT/engine/measure/app_kernels.cpp" "$ROOT/engine/measure/cpu_rate.cpp" \
    "$ROOT/engine/measure/quartile.cpp" -pthread
fi
native() {  # the engine's CPU work natively on the host (native_twin.cpp)
  [ -n "$twin" ] || return 0
  echo "the host itself, $1 (the engine's CPU work built natively, timed alike):"
  "$twin" "$RUNS"
}

"$HERE/wine-regsvr.sh" --prefix "$PREFIX" "$DLL"
native "before"
echo "load before: $(uptime)"
"$HERE/wine-run.sh" --prefix "$PREFIX" "$EXE" "${args[@]}" | tr -d '\r'
echo "load after:  $(uptime)"
native "after"
