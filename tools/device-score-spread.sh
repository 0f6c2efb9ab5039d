#!/bin/bash
# Run-to-run spread of the primary device score: R full-screen runs of the
# scene on the primary device (the frame count the processor class picks),
# each score and duration, then mean, sample standard deviation and CV.
#   tools/device-score-spread.sh BUILD_DIR [R]     (R defaults to 3)
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?build dir}"; runs="${2:-3}"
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
