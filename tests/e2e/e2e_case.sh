#!/bin/bash
# One end-to-end case: korvane.exe under the UI driver in a prefix, then its
# report, results page, status texts and the fake engine's call log checked.
#   e2e_case.sh CASE PREFIX BUILD_DIR SOURCE_DIR OUT_DIR
set -u
case_name="$1"; prefix="$2"; build="$3"; src="$4"; out="$5"
tools="$src/../../tools"
rm -rf "$out"; mkdir -p "$out"

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
korvane="$(winpath "$build/shell/ui/korvane.exe")"
driver="$build/tools/ui-driver/ui-driver.exe"
export KORVANE_FAKE_LOG="$(winpath "$out/calls.log")"

fail() { echo "FAIL: $*" >&2; exit 1; }
drive() { "$tools/wine-run.sh" --prefix "$prefix" "$driver" launch "$korvane" "$@"; }

# The profile folder of the prefix's user and its desktop's results page.
userdir="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
user="$(basename "$userdir")"
page_of() { find "$userdir" -maxdepth 2 -iname 'Korvane Results.html' | head -n1; }
rm -f "$(page_of)" 2>/dev/null

# Golden files hold @USER@ for the profile name and @DATE@ for the clock.
expect_same() {  # golden actual
  local golden="$src/golden/$1" actual="$2" masked="$out/$1.actual"
  sed -E 's/^(Your results are shown below for tests performed on ).+(<p>\r)$/\1@DATE@\2/;
          s/^(<INPUT NAME=timestamp TYPE=HIDDEN VALUE=").+(">\r)$/\1@DATE@\2/' "$actual" |
    sed "s/\\\\users\\\\$user\\\\/\\\\users\\\\@USER@\\\\/" >"$masked"
  cmp "$golden" "$masked" || { diff "$golden" "$masked" | head -40 >&2; fail "$1 differs"; }
}

expect_state() {  # file expected-lines...
  local file="$1"; shift
  for line in "$@"; do
    grep -qxF "$line" "$file" || { cat "$file" >&2; fail "state lacks '$line'"; }
  done
}

# The statuses seen must follow the run order without a gap or repeat, and
# the last one is "Tests complete". The driver polls, so a status that lasted
# only between two of its looks may be missing; what it saw must be in order.
expect_status_order() {  # seen-file expected-file
  python3 - "$1" "$2" <<'PY' || fail "status texts out of order"
import sys
seen = [l for l in open(sys.argv[1], encoding='utf-8').read().split('\n') if l]
want = [l for l in open(sys.argv[2], encoding='utf-8').read().split('\n') if l]
i = 0
for s in seen:
    while i < len(want) and want[i] != s:
        i += 1
    if i == len(want):
        sys.exit("unexpected or out-of-order status: %r (seen %r)" % (s, seen))
    i += 1
if not seen or seen[-1] != "Tests complete":
    sys.exit("last status is not Tests complete: %r" % seen)
print("statuses seen: %d of %d" % (len(seen), len(want)))
PY
}

count_calls() { grep -cxF "$1" "$out/calls.log"; }

o="$(winpath "$out")"
case "$case_name" in
  default_go)
    drive wait-splash-gone status-log "$o\\status.txt" go wait-done report "$o\\report.txt" \
      close wait-exit || fail "driver"
    expect_same report_default.txt "$out/report.txt"
    page="$(page_of)"; [ -f "$page" ] || fail "no results page on the desktop"
    expect_same page_default.html "$page"
    for r in 1 2 3; do
      for a in System CPU Video OpenGL Direct3D Memory Disk; do echo "$a test $r"; done
    done >"$out/status-expected.txt"
    echo "Tests complete" >>"$out/status-expected.txt"
    expect_status_order "$out/status.txt" "$out/status-expected.txt"
    # 6 pauses a run before every area but the first, 3 runs.
    [ "$(count_calls 'SystemInfo.Pause(5000)')" = 18 ] || fail "pauses of 5000 ms"
    [ "$(count_calls 'SystemInfo.BiosInfo')" = 1 ] || fail "system facts read more than once"
    ;;
  second_go)
    drive wait-splash-gone go wait-done boxes 2 repeat 1 go wait-done report "$o\\report.txt" \
      close wait-exit || fail "driver"
    expect_same report_second_go.txt "$out/report.txt"
    [ "$(count_calls 'CpuTest.IntegerTest(2)')" = 4 ] || fail "CPU runs of both Gos"
    [ "$(count_calls 'VideoTest.Draw2DTest')" = 3 ] || fail "video ran in the second Go"
    ;;
  no_box)
    drive wait-splash-gone boxes none status-log "$o\\status.txt" go wait-done \
      report "$o\\report.txt" close wait-exit || fail "driver"
    expect_same report_no_box.txt "$out/report.txt"
    expect_same page_no_box.html "$(page_of)"
    grep -q 'Pause' "$out/calls.log" && fail "a pause without any area"
    [ "$(grep -v '^$' "$out/status.txt")" = "Tests complete" ] || fail "statuses: $(cat "$out/status.txt")"
    ;;
  probes_absent)
    KORVANE_FAKE_ABSENT="Opengl32.dll,d3dim.dll" \
      drive wait-splash-gone state "$o\\start.txt" click-check 0 state "$o\\off.txt" \
      click-check 0 state "$o\\on.txt" close wait-exit || fail "driver"
    expect_state "$out/start.txt" "Check1(4) checked=0 enabled=0" "Check1(5) checked=0 enabled=0" \
      "Check1(3) checked=1 enabled=1" "Check1(6) checked=1 enabled=1"
    expect_state "$out/off.txt" "Check1(0) checked=0 enabled=1" "Check1(1) checked=0 enabled=1" \
      "Check1(7) checked=0 enabled=1" "Check1(4) checked=0 enabled=0"
    expect_state "$out/on.txt" "Check1(0) checked=1 enabled=1" "Check1(1) checked=1 enabled=1" \
      "Check1(7) checked=1 enabled=1" "Check1(4) checked=0 enabled=0" "Check1(5) checked=0 enabled=0"
    ;;
  close_during_go)
    # Closing the window in the middle of a Go ends the program cleanly.
    drive wait-splash-gone repeat 9 go close wait-exit 30 || fail "driver"
    ;;
  splash)
    # A letter closes the splash at once, an arrow key does not; the space
    # bar then reaches Check1(0), which has the focus, and clears every area.
    drive wait-splash key left sleep 500 state "$o\\arrow.txt" key a wait-splash-gone \
      key space sleep 300 state "$o\\space.txt" close wait-exit || fail "driver"
    [ "$(grep -c . "$out/arrow.txt")" -gt 0 ] || fail "no state"
    drive wait-splash click-splash wait-splash-gone close wait-exit || fail "driver (click)"
    expect_state "$out/space.txt" "Check1(0) checked=0 enabled=1" "Check1(2) checked=0 enabled=1"
    ;;
  engine_missing)
    drive expect-box "Please install and register the KV98 ActiveX object" wait-splash-gone \
      state "$o\\state.txt" report "$o\\intro.txt" go wait-done close wait-exit || fail "driver"
    expect_state "$out/state.txt" "Check1(4) checked=1 enabled=1" "Check1(5) checked=1 enabled=1" \
      "Go enabled=1" "UpDown1=3"
    [ -s "$out/intro.txt" ] && fail "report box not empty without an engine"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS $case_name"
