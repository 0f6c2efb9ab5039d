#!/bin/bash
# Run-to-run spread of the primary device score: R full-screen runs of the
# scene on the primary device (the frame count the processor class picks),
# each score and duration, then mean, sample standard deviation and CV, and
# how many processors other processes kept busy meanwhile (tools/machine-busy.sh).
#   tools/device-score-spread.sh BUILD_DIR [R]     (R defaults to 3)
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$ROOT/tools/machine-busy.sh"
build="$(cd "${1:?build dir}" && pwd)"; runs="${2:-3}"
before="$(korvane_busy_sample "$build/wineprefix")"
"$ROOT/tools/wine-run.sh" --prefix "$build/wineprefix" \
  "$build/tests/d3dtest_score/d3dtest_score_test.exe" \
  --gtest_filter='ScoreRun.PrimaryDeviceScoresTheSceneFullScreen' --gtest_repeat="$runs" |
  grep '^primary: ' | tr -d '\r' |
  awk '{ print; s[NR] = $8; sum += $8 }
       END {
         if (NR == 0) { print "no runs"; exit 1 }
         m = sum / NR; v = 0
         for (i = 1; i <= NR; i++) v += (s[i] - m) ^ 2
         sd = NR > 1 ? sqrt(v / (NR - 1)) : 0
         printf "runs %d  mean %.1f  sd %.1f  cv %.1f%%\n", NR, m, sd, m ? 100 * sd / m : 0
       }'
echo "processors (of $(nproc)) other processes kept busy on average:" \
  "$(korvane_others_busy "$before" "$(korvane_busy_sample "$build/wineprefix")")"
