#!/bin/bash
# A Go of the Direct3D area through korvane's window with the real engine and
# KorvanDD: the windowed rate and the three full-screen device scores. The UI
# driver answers the device score test's own messages (this platform has no
# null device). The report and the results page must carry a primary score
# above 0 and the three duration lines, and the display must be back in its
# mode afterwards.
#   device_scores_go.sh PREFIX BUILD_DIR OUT_DIR [REPEATS]
set -u
prefix="$1"; build="$2"; out="$3"; repeats="${4:-1}"
tools="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)"
rm -rf "$out"; mkdir -p "$out"
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

caption="Direct3D Workload - Test In Progress / PLEASE WAIT"
o="$(winpath "$out")"
"$tools/wine-run.sh" --prefix "$prefix" "$build/tools/ui-driver/ui-driver.exe" \
  launch "$(winpath "$build/shell/ui/korvane.exe")" wait-splash-gone \
  answer-caption "$caption" boxes 5 repeat "$repeats" state "$o\\before.txt" \
  go wait-done 900 report "$o\\report.txt" state "$o\\after.txt" close wait-exit \
  >"$out/driver.txt" 2>&1
rc=$?
cat "$out/driver.txt"
[ $rc -eq 0 ] || fail "driver"

display() { tr -d '\r' <"$1" | grep '^Display='; }
[ -n "$(display "$out/before.txt")" ] || fail "no display mode in the state"
[ "$(display "$out/before.txt")" = "$(display "$out/after.txt")" ] ||
  fail "display mode $(display "$out/after.txt") after the Go, $(display "$out/before.txt") before"

report="$(tr -d '\r' <"$out/report.txt")"
echo "$report" | sed -n '/Summary/,$p' | head -40
# "184 Direct3D ..." after one run, "129±26(20%) Direct3D ..." after several.
primary="$(echo "$report" | grep ' Direct3D Primary driver score$' | grep -oE '^[0-9.,]+' | head -n1)"
[ -n "$primary" ] || fail "no primary score line"
awk -v p="$primary" 'BEGIN { exit !(p + 0 > 0) }' || fail "primary score $primary is not above 0"
echo "$report" | grep -q " Direct3D Null driver score$" || fail "no null score line"
for label in "Null device test time (s)" "Primary device test time (s)" \
  "Secondary device test time (s)"; do
  echo "$report" | grep -q "^$label: " || fail "no detail line '$label'"
done
# One null-device message per run, answered by the driver; no other box.
n="$(grep -c "^message box ($caption): Could not find any compatible devices." "$out/driver.txt")"
[ "$n" = "$repeats" ] || fail "$n null-device messages for $repeats runs"

userdir="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
page="$(find "$userdir" -mindepth 2 -maxdepth 2 -ipath '*/desktop/Korvane Results.html' | head -n1)"
[ -f "$page" ] || fail "no results page"
tr -d '\r' <"$page" | grep -i "Direct3D\|ADD" | head -20
value="$(tr -d '\r' <"$page" | sed -n 's/^<INPUT NAME=ADDPrimaryScore TYPE=HIDDEN VALUE="\([^"]*\)">$/\1/p')"
awk -v p="$value" 'BEGIN { exit !(p + 0 > 0) }' || fail "results page primary score '$value'"
for label in "Null device test time (s)" "Primary device test time (s)" \
  "Secondary device test time (s)"; do
  tr -d '\r' <"$page" | grep -qxF "<INPUT NAME=DD1Description TYPE=HIDDEN VALUE=\"$label\">" ||
    fail "results page lacks '$label'"
done
echo "primary score $primary (page $value), display $(display "$out/after.txt")"
