#!/bin/bash
# Calls the KV98 engine's CPU and memory measurements through COM RUNS times
# (default 5) in one process under Wine, as the main program does, and after
# each engine run one run of the same work built natively (native_twin.cpp:
# the engine's kernels, workloads and memory passes, timed by the engine's own
# timing code on the host's clock), so the two take turns in the same minutes.
# Prints the engine's figures (mean, sample standard deviation, relative
# spread in %, time per call), the twin's, and then per figure the engine's
# spread, the twin's, their ratio, what fails the quiet-machine bar (spread
# over 1.5 times the twin's and at least 1 %, a run more than 5 % from the
# median), and each run's deviation from the median for both, with the load
# average before and after, and how many processors other processes kept busy
# during each run of either (tools/machine-busy.sh). On a loaded machine every
# figure swings; read the ratio and whether a run swings in both rows at once
# (the machine) or in the engine's alone with other processes busy during it
# (the machine again, between two turns) or not (the engine). ALL=1 adds the other measuring calls of a full
# Go (system samples, 2D video, disk; no twin) so the total measuring time of
# a whole run shows.
#   tools/engine-spread.sh [BUILD_DIR]      (default: build; RUNS=n, ALL=1 in the environment)
# The build must hold KV98.dll and engine-spread.exe (ninja -C BUILD_DIR).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
. "$HERE/machine-busy.sh"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
RUNS="${RUNS:-5}"
PREFIX="$BUILD/wineprefix"
EXE="$BUILD/tools/engine-spread/engine-spread.exe"
DLL="$BUILD/engine/KV98.dll"
for f in "$EXE" "$DLL"; do
  [ -f "$f" ] || { echo "engine-spread: missing $f (build first: ninja -C $BUILD)" >&2; exit 1; }
done
command -v g++ >/dev/null || { echo "engine-spread: host g++ not installed" >&2; exit 1; }
args=("$RUNS" --step)
[ "${ALL:-0}" = 1 ] && args+=(--all)

work="$(mktemp -d)"
twin_pid=""
cleanup() {
  [ -n "$twin_pid" ] && kill "$twin_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
M="$ROOT/engine/measure"
g++ -O2 -std=c++17 -I"$ROOT/engine" -I"$HERE/engine-spread" -o "$work/native-twin" \
  "$HERE/engine-spread/native_twin.cpp" "$M/cpu_kernels.cpp" "$M/app_kernels.cpp" \
  "$M/cpu_rate.cpp" "$M/quartile.cpp" "$M/memory_rounds.cpp" "$M/memory_kernels.cpp" -pthread
g++ -O2 -std=c++17 -I"$HERE/engine-spread" -o "$work/spread-report" \
  "$HERE/engine-spread/spread_report.cpp"

"$HERE/wine-regsvr.sh" --prefix "$PREFIX" "$DLL"

# The twin serves one run per line on its input and answers "done".
mkfifo "$work/twin.in" "$work/twin.out" "$work/engine.in"
"$work/native-twin" --serve "$RUNS" <"$work/twin.in" >"$work/twin.out" &
twin_pid=$!
exec 4>"$work/twin.in" 5<"$work/twin.out"

echo "load before: $(uptime)"
# Other processes' busy processors over each engine run (from the end of the
# twin's previous turn, or the start) and over each twin run.
sample="$(korvane_busy_sample "$PREFIX")"
engine_others=() twin_others=()
exec 3< <(exec 4>&- 5>&-; "$HERE/wine-run.sh" --prefix "$PREFIX" "$EXE" "${args[@]}" <"$work/engine.in")
exec 6>"$work/engine.in"
: >"$work/engine.txt"
while IFS= read -r line <&3; do
  line="${line%$'\r'}"
  case "$line" in
    "#run "*)
      next="$(korvane_busy_sample "$PREFIX")"
      engine_others+=("$(korvane_others_busy "$sample" "$next")")
      sample="$next"
      echo >&4
      IFS= read -r reply <&5
      [ "$reply" = done ] || { echo "engine-spread: the native twin failed" >&2; exit 1; }
      next="$(korvane_busy_sample "$PREFIX")"
      twin_others+=("$(korvane_others_busy "$sample" "$next")")
      sample="$next"
      echo >&6
      ;;
    *) echo "$line" | tee -a "$work/engine.txt" ;;
  esac
done
exec 3<&- 6>&-
exec 4>&-
cat <&5 >"$work/twin.txt"
wait "$twin_pid" || { echo "engine-spread: the native twin failed" >&2; exit 1; }
twin_pid=""
echo "load after:  $(uptime)"
echo "the host itself, in turn with the engine's runs (the same work built natively):"
sed -n '1,/^values by run:/p' "$work/twin.txt" | sed '$d'
echo
"$work/spread-report" "$RUNS" <(sed -n '/^values by run:/,$p' "$work/engine.txt") \
  <(sed -n '/^values by run:/,$p' "$work/twin.txt")
echo "processors (of $(nproc)) other processes kept busy on average during each run:"
printf '    engine %s\n' "$(printf ' %6s' "${engine_others[@]}")"
printf '    twin   %s\n' "$(printf ' %6s' "${twin_others[@]}")"
