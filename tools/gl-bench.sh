#!/bin/bash
# KorvanGL's cube rate under Wine next to the same frame loop built natively
# for Linux with GLX (tools/gl-bench/native_cube.cpp: the same cube code, the
# same client size, the same frame count, a timed run that also makes and
# deletes its context). Both draw through Mesa on one Xvfb in the same
# session and take turns for ROUNDS rounds (default 5), each a new process
# and each side first in every other round;
# prints every round, the medians in MPixels/s and the Wine/native ratio, and
# each side's spread over the rounds (sample standard deviation over the mean)
# with their ratio: under load both swing, and a Wine spread well beyond the
# native one is the module's, not the machine's. Each round also shows how
# many processors other processes kept busy during either side's run
# (tools/machine-busy.sh): a round that swings on one side only, with others
# busy during it, met the machine between two turns.
#   tools/gl-bench.sh [BUILD_DIR]      (default: build; ROUNDS=n, FRAMES=n in the environment)
# The build must hold gl-bench.exe (ninja -C BUILD_DIR gl-bench).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
. "$HERE/machine-busy.sh"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
ROUNDS="${ROUNDS:-5}"
FRAMES="${FRAMES:-}"
PREFIX="$BUILD/wineprefix"
EXE="$BUILD/tools/gl-bench/gl-bench.exe"
[ -f "$EXE" ] || { echo "gl-bench: missing $EXE (build first: ninja -C $BUILD gl-bench)" >&2; exit 1; }
command -v g++ >/dev/null || { echo "gl-bench: host g++ not installed" >&2; exit 1; }

work="$(mktemp -d)"
session_started=""
cleanup() {
  [ -n "$session_started" ] && "$HERE/wine-session.sh" stop "$PREFIX" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

# The native twin, from the module's own portable cube code.
g++ -O2 -std=c++17 -I"$ROOT/gltest" -o "$work/native-cube" "$HERE/gl-bench/native_cube.cpp" \
  "$ROOT/gltest/cube_geometry.cpp" -lGL -lGLU -lX11

# One Wine session: its Xvfb is the display both sides draw on (a display
# set by the caller is used instead).
if [ ! -f "$PREFIX/.session/active" ]; then
  "$HERE/wine-session.sh" start "$PREFIX" >/dev/null
  session_started=1
fi
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=":$(cat "$PREFIX/.session/display")"
fi

from() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) exit; else if (NR % 2) print v[(NR + 1) / 2];
                                      else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

printf '%-6s %14s %10s %14s %10s %14s\n' round "wine MPix/s" "wine s" "native MPix/s" "native s" \
  "others w/n"
wine_run() {
  local before
  before="$(korvane_busy_sample "$PREFIX")"
  "$HERE/wine-run.sh" --prefix "$PREFIX" "$EXE" $FRAMES | tr -d '\r' >"$work/wine.txt" ||
    { cat "$work/wine.txt" >&2; echo "gl-bench: the Wine run failed" >&2; exit 1; }
  wine_others="$(korvane_others_busy "$before" "$(korvane_busy_sample "$PREFIX")")"
}
native_run() {
  local before
  before="$(korvane_busy_sample "$PREFIX")"
  "$work/native-cube" "$w" "$h" "$frames" >"$work/native.txt" ||
    { echo "gl-bench: the native run failed" >&2; exit 1; }
  native_others="$(korvane_others_busy "$before" "$(korvane_busy_sample "$PREFIX")")"
}
# The first Wine run gives the client size and frame count the twin matches.
wine_run
w="$(from width "$work/wine.txt")"; h="$(from height "$work/wine.txt")"
frames="$(from frames "$work/wine.txt")"
for round in $(seq 1 "$ROUNDS"); do
  # Who goes first changes every round, so neither side always meets the
  # machine as the other left it.
  if [ $((round % 2)) -eq 1 ]; then
    [ "$round" -gt 1 ] && wine_run
    native_run
  else
    native_run
    wine_run
  fi
  echo "$(from mps "$work/wine.txt")" >>"$work/wine.mps"
  echo "$(from mps "$work/native.txt")" >>"$work/native.mps"
  printf '%-6s %14s %10s %14s %10s %14s\n' "$round" "$(from mps "$work/wine.txt")" \
    "$(from seconds "$work/wine.txt")" "$(from mps "$work/native.txt")" \
    "$(from seconds "$work/native.txt")" "$wine_others/$native_others"
done
wine_median="$(median <"$work/wine.mps")"
native_median="$(median <"$work/native.mps")"
echo "cube: ${w}x${h} client, $frames frames a timed run, $ROUNDS rounds"
awk -v a="$wine_median" -v b="$native_median" 'BEGIN {
  printf "median MPixels/s: wine %.1f  native %.1f  wine/native %.3f\n", a, b, (b > 0 ? a / b : 0) }'
spread() {  # relative sample standard deviation of the values on input, in %
  awk '{ v[NR] = $1; s += $1 } END { if (NR < 2 || s == 0) { print 0; exit }
         m = s / NR; for (i = 1; i <= NR; i++) q += (v[i] - m) ^ 2
         print sqrt(q / (NR - 1)) / m * 100 }'
}
wine_spread="$(spread <"$work/wine.mps")"
native_spread="$(spread <"$work/native.mps")"
awk -v a="$wine_spread" -v b="$native_spread" 'BEGIN {
  printf "spread over the rounds: wine %.1f %%  native %.1f %%  wine/native %.2f\n", a, b, (b > 0 ? a / b : 0) }'
