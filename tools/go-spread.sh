#!/bin/bash
# One Go of every area from the command line (korvane.exe /run, REPEAT
# repeats, default 3) with the build's own servers registered, as a user's
# Go on this machine; prints per figure the report's mean and spread (sample
# standard deviation over the mean, as on the report), each run's deviation
# from the figure's median, and the CPU, memory and disk figures whose spread
# is 3 % or more. Beside them: the load average before and after, the Go's
# time, and how many processors other processes kept busy during the Go on
# average (tools/machine-busy.sh), since the load average counts the Go's own
# threads and lags by a minute. The Go runs in a Wine session of its own
# (tools/wine-session.sh), so the Wine server and services are still there to
# be counted as the Go's when it ends. A spread
# with other processes busy is the machine's as much as the program's; read
# the figures next to tools/engine-spread.sh, tools/gl-bench.sh and
# tools/device-score-spread.sh taken in the same minutes.
#   tools/go-spread.sh [BUILD_DIR]      (default: build; REPEAT=n, AREAS=list in the environment)
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
. "$HERE/machine-busy.sh"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
REPEAT="${REPEAT:-3}"
AREAS="${AREAS:-system,cpu,video,opengl,direct3d,memory,disk}"
PREFIX="$BUILD/wineprefix"
KORVANE="$BUILD/shell/ui/korvane.exe"
[ -f "$KORVANE" ] || { echo "go-spread: missing $KORVANE (build first: ninja -C $BUILD)" >&2; exit 1; }
command -v node >/dev/null || { echo "go-spread: node not installed" >&2; exit 1; }

work="$(mktemp -d)"
session_started=""
cleanup() {
  [ -n "$session_started" ] && "$HERE/wine-session.sh" stop "$PREFIX" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

for name in KV98.dll KorvanDD.dll KorvanGL.dll; do
  dll="$(find "$BUILD" -name "$name" -not -path '*/wineprefix*' -not -path '*/CMakeFiles/*' \
    -not -path '*/tests/*' -not -path '*/package/*' | head -n1)"
  if [ -z "$dll" ]; then
    echo "go-spread: no $name in $BUILD" >&2
    continue
  fi
  "$HERE/wine-regsvr.sh" --prefix "$PREFIX" "$dll" >/dev/null ||
    echo "go-spread: registering $name failed" >&2
done

if [ ! -f "$PREFIX/.session/active" ]; then
  "$HERE/wine-session.sh" start "$PREFIX" >/dev/null || { echo "go-spread: no Wine session" >&2; exit 1; }
  session_started=1
fi

echo "load before: $(uptime)"
before="$(korvane_busy_sample "$PREFIX")"
start="$(date +%s.%N)"
# A sample about every second as well (an average over minutes hides a burst
# of other work that can cost one figure a run), until the Go has ended: the
# sampler reads a pipe that this script holds open for as long as the Go
# runs, so its end is the pipe's end, with one last sample at that moment.
# Each interval is reckoned from the clock ticks in its samples, whatever
# time the reads actually took.
mkfifo "$work/go-running"
(
  exec 9<"$work/go-running"
  korvane_busy_sample "$PREFIX"
  while :; do
    waited=0
    read -r -t 1 -u 9 _ || [ $? -le 128 ] || waited=1
    korvane_busy_sample "$PREFIX"
    [ "$waited" = 1 ] || break
  done
) >"$work/samples.txt" &
sampler=$!
exec 8>"$work/go-running"
set +e
"$HERE/wine-run.sh" --prefix "$PREFIX" "$KORVANE" /run "/tests:$AREAS" "/repeat:$REPEAT" \
  "/json:$(winpath "$work/go.json")" >"$work/stdout.txt" 2>"$work/stderr.txt" 8>&-
rc=$?
set -e
end="$(date +%s.%N)"
exec 8>&-
wait "$sampler"
after="$(korvane_busy_sample "$PREFIX")"
echo "load after:  $(uptime)"
echo "Go: $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", e - s }') s, exit code $rc;" \
  "processors (of $(nproc)) other processes kept busy on average: $(korvane_others_busy "$before" "$after")"
awk -v n="$(nproc)" 'NF == 3 {
    if (seen) { t = $2 - t0; v = t > 0 ? (($1 - b0) - ($3 - o0)) / t * n : 0; if (v < 0) v = 0
                k++; if (v > top) top = v; if (v >= 1) busy++ }
    b0 = $1; t0 = $2; o0 = $3; seen = 1 }
  END { printf "  by the second: highest %.2f; %d of %d seconds with one or more busy\n", top, busy, k }' \
  "$work/samples.txt"
if [ ! -s "$work/go.json" ]; then
  echo "go-spread: the Go wrote no figures" >&2
  cat "$work/stdout.txt" "$work/stderr.txt" >&2
  exit 1
fi
grep -a '^FAILED' "$work/stdout.txt" | tr -d '\r' || true
node - "$work/go.json" <<'JS'
const d = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const barAreas = new Set(['cpu', 'memory', 'disk']);
const over = [];
const pad = (s, n) => String(s).padEnd(n);
console.log(`${d.repeats} of ${d.repeatsAsked} repeats` + (d.stopped ? ' (stopped)' : ''));
console.log(pad('area', 10) + pad('figure', 17) + 'mean'.padStart(12) + 'spread%'.padStart(9) +
            '  runs: deviation from the median, %');
for (const a of d.areas) {
  for (const f of a.figures) {
    const pct = f.mean ? 100 * f.spread / Math.abs(f.mean) : 0;
    const sorted = [...f.runs].sort((x, y) => x - y);
    const mid = sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
                                  : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
    const dev = f.runs.map(v => mid ? (100 * (v - mid) / Math.abs(mid)).toFixed(1) : '-')
                      .map(s => (s.startsWith('-') || s === '-' ? s : '+' + s).padStart(6));
    console.log(pad(a.name, 10) + pad(f.name, 17) + f.mean.toFixed(1).padStart(12) +
                pct.toFixed(2).padStart(9) + '  ' + dev.join(' ') + '   ' + f.unit);
    if (barAreas.has(a.name) && pct >= 3) over.push(`${f.name} ${pct.toFixed(2)}%`);
  }
}
console.log('CPU, memory and disk spreads of 3 % or more: ' + (over.length ? over.join(', ') : 'none'));
JS
