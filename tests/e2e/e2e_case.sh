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
page_of() { find "$userdir" -mindepth 2 -maxdepth 2 -ipath '*/desktop/Korvane Results.html' | head -n1; }
rm -f "$(page_of)" 2>/dev/null

# Golden files hold @USER@ for the profile name and @DATE@ for the clock.
expect_same() {  # golden actual
  local golden="$src/golden/$1" actual="$2" masked="$out/$1.actual"
  [ -f "$actual" ] || fail "no file for $1 (results page not on the desktop?)"
  sed -E 's/^(Your results are shown below for tests performed on ).+(<p>\r)$/\1@DATE@\2/;
          s/^(<INPUT NAME=timestamp TYPE=HIDDEN VALUE=").+(">\r)$/\1@DATE@\2/' "$actual" |
    sed "s/\\\\users\\\\$user\\\\/\\\\users\\\\@USER@\\\\/" >"$masked"
  cmp "$golden" "$masked" || { diff "$golden" "$masked" | head -40 >&2; fail "$1 differs"; }
}

# A page with its date and time stamp lines masked, for comparing two Gos.
mask_dates() {
  sed -E 's/^(Your results are shown below for tests performed on ).+(<p>\r)$/\1@DATE@\2/;
          s/^(<INPUT NAME=timestamp TYPE=HIDDEN VALUE=").+(">\r)$/\1@DATE@\2/' "$1"
}

expect_state() {  # file expected-lines...
  local file="$1"; shift
  for line in "$@"; do
    grep -qxF "$line" "$file" || { cat "$file" >&2; fail "state lacks '$line'"; }
  done
}

# The driver hooks the status line, so it sees every text set on it.
expect_statuses() {  # seen-file expected-file
  cmp "$2" "$1" || { diff "$2" "$1" | head -20 >&2; fail "status texts"; }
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
    expect_statuses "$out/status.txt" "$out/status-expected.txt"
    # 6 pauses a run before every area but the first, 3 runs.
    [ "$(count_calls 'SystemInfo.Pause(5000)')" = 18 ] || fail "pauses of 5000 ms"
    [ "$(count_calls 'SystemInfo.BiosInfo')" = 1 ] || fail "system facts read more than once"
    ;;
  second_go|second_go_unhooked)
    # Unhooked, the driver reads the status line by polling and must still
    # tell the second Go's "Tests complete" from the first's.
    [ "$case_name" = second_go ] || export KORVANE_DRIVER_NO_HOOK=1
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
    # The load's probes are always logged, so an empty log is a broken log.
    [ -s "$out/calls.log" ] || fail "no call log"
    grep -q 'Pause' "$out/calls.log" && fail "a pause without any area"
    echo "Tests complete" >"$out/status-expected.txt"
    expect_statuses "$out/status.txt" "$out/status-expected.txt"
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
    # Closing the window in the middle of a Go ends the program cleanly and
    # stops the run: pauses of 50 ms make the Go last long enough to close it
    # once its first CPU test has been shown.
    KORVANE_FAKE_PAUSE_MS=50 drive wait-splash-gone repeat 9 status-log "$o\\status.txt" go \
      wait-status "CPU test 1" close wait-exit 30 || fail "driver"
    grep -q "test 1" "$out/status.txt" || fail "the Go had not started"
    [ "$(count_calls 'SystemInfo.Pause(5000)')" -lt 54 ] || fail "the Go ran to its end"
    grep -qx "Tests complete" "$out/status.txt" && fail "the Go completed after the close"
    ;;
  splash)
    # A letter closes the splash at once, an arrow key does not.
    # (The driver's key waits until korvane has handled the key.)
    drive wait-splash key left key down assert-splash key a assert-no-splash \
      close wait-exit || fail "driver"
    # Space, space: the first closes the splash, the second toggles the box
    # that has the focus, which the user sees; the hidden "All tests" box and
    # the other areas stay checked.
    drive wait-splash key space assert-no-splash key space \
      state "$o\\space.txt" close wait-exit || fail "driver (space, space)"
    expect_state "$out/space.txt" "Check1(0) checked=1 enabled=1" "Check1(1) checked=0 enabled=1" \
      "Check1(2) checked=1 enabled=1" "Check1(7) checked=1 enabled=1"
    drive wait-splash click-splash assert-no-splash close wait-exit || fail "driver (click)"
    # Closing the main window first: the program ends when the splash goes.
    drive wait-splash close wait-main-gone assert-splash wait-exit 30 || fail "driver (close first)"
    ;;
  engine_missing)
    # The box is left open for 6 s: the splash's 5 s only start once it is
    # answered, so the splash is still shown afterwards.
    drive expect-box-held 6000 "Please install and register the KV98 ActiveX object" wait-main \
      wait-splash assert-splash wait-splash-gone \
      state "$o\\state.txt" report "$o\\intro.txt" go wait-done close wait-exit || fail "driver"
    expect_state "$out/state.txt" "Check1(4) checked=1 enabled=1" "Check1(5) checked=1 enabled=1" \
      "Go enabled=1" "UpDown1=3"
    [ -s "$out/intro.txt" ] && fail "report box not empty without an engine"
    ;;
  fatal_load)
    # A failure after the engine check: error number and description, then
    # the program ends without showing its window.
    KORVANE_FAKE_FAIL=CpuTest drive expect-box-prefix "Run-time error -2147024891 (0x80070005):" \
      wait-exit 30 || fail "driver"
    ;;
  opengl_go)
    drive wait-splash-gone boxes 4 repeat 1 go \
      screenshot-window "Korvane OpenGL Test" 60 "$o\\gl-window.bmp" \
      wait-done report "$o\\report.txt" close wait-exit || fail "driver"
    [ -s "$out/gl-window.bmp" ] || fail "no capture of the test window"
    positive() { awk -v v="$1" 'BEGIN { exit !(v + 0 > 0) }'; }
    tr -d '\r' <"$out/report.txt" >"$out/report.unix.txt"
    rate="$(sed -n 's/^\([0-9.]*\) OpenGL MPixels\/s$/\1/p' "$out/report.unix.txt")"
    detail="$(sed -n 's/^OpenGL time (s): \([0-9.]*\)$/\1/p' "$out/report.unix.txt")"
    positive "$rate" || fail "OpenGL headline '$rate'"
    positive "$detail" || fail "OpenGL detail '$detail'"
    page="$(page_of)"; [ -f "$page" ] || fail "no results page on the desktop"
    field() { sed -n "s/^<INPUT NAME=$1 TYPE=HIDDEN VALUE=\"\([^\"]*\)\">\r*$/\1/p" "$page" | head -n1; }
    positive "$(field GLMPS)" || fail "GLMPS field '$(field GLMPS)'"
    positive "$(field GLDetails)" || fail "GLDetails field '$(field GLDetails)'"
    grep -q '<td CLASS=attr>OpenGL<td CLASS=data>[1-9][0-9.]* MPixels/s' "$page" ||
      fail "OpenGL row of the results table"
    ;;
  page_unwritable)
    # The desktop folder is missing and c:\ takes no new file (immutable on the
    # Unix side: the tests run as root, which writes read-only files). The
    # message says the results were not saved and names both places; no page
    # and no temporary file is left anywhere.
    desktop="$(find "$userdir" -mindepth 1 -maxdepth 1 -type d -iname desktop | head -n1)"
    [ -d "$desktop" ] || fail "no desktop folder in the prefix"
    rm -f "$desktop/Korvane Results.html" "$prefix/drive_c/Korvane Results.html"
    restore() { chattr -i "$prefix/drive_c"; [ -d "$desktop.away" ] && mv "$desktop.away" "$desktop"; }
    trap restore EXIT
    mv "$desktop" "$desktop.away" || fail "moving the desktop folder away"
    # Without the right to set the flag (a container may lack it) the case cannot be made.
    chattr +i "$prefix/drive_c" || { echo "SKIP: chattr +i is not allowed here"; exit 77; }
    drive wait-splash-gone boxes 2 repeat 1 go wait-done report "$o\\report.txt" close wait-exit ||
      fail "driver"
    restore; trap - EXIT
    sed -n 1,3p "$out/report.txt" >"$out/message.txt"
    desktop_page="C:\\users\\$user\\desktop\\Korvane Results.html"
    printf '%s\r\n' "Your results could not be saved: neither $desktop_page nor c:\\Korvane Results.html could be written." \
      "" "The report below holds this Go's results. To save them as a results page, free some disk space or allow writing to one of these places, then press Go again." \
      >"$out/message-expected.txt"
    cmp "$out/message-expected.txt" "$out/message.txt" ||
      { diff "$out/message-expected.txt" "$out/message.txt" >&2; fail "the message"; }
    ls "$desktop" "$prefix/drive_c" | grep -q 'Korvane Results' && fail "a page was left"
    ;;
  engine_broken)
    # A copy of the engine registered in this prefix, then deleted, then
    # replaced by bytes that are no DLL: both times the same message and window
    # as without an engine, not a fatal error.
    copy="$prefix/drive_c/kv98-copy/KV98.dll"
    mkdir -p "$(dirname "$copy")" && cp "$build/engine/KV98.dll" "$copy" || fail "copying the engine"
    "$tools/wine-regsvr.sh" --prefix "$prefix" "$copy" || fail "registering the copy"
    rm -f "$copy"
    drive expect-box "Please install and register the KV98 ActiveX object" wait-main \
      wait-splash-gone state "$o\\deleted.txt" close wait-exit || fail "driver (deleted)"
    expect_state "$out/deleted.txt" "Check1(4) checked=1 enabled=1" "Go enabled=1" "UpDown1=3"
    head -c 4096 /dev/urandom >"$copy"
    drive expect-box "Please install and register the KV98 ActiveX object" wait-main \
      wait-splash-gone state "$o\\garbage.txt" close wait-exit || fail "driver (garbage)"
    expect_state "$out/garbage.txt" "Check1(4) checked=1 enabled=1" "Go enabled=1" "UpDown1=3"
    ;;
  close_in_pause)
    # The real engine: closing the window during the 5-second pause before
    # the CPU test ends the program well before the pause would end: closed
    # as soon as the Go has started (the pause begins with it), and ended
    # within 4 s of the close.
    drive wait-splash-gone boxes 2 repeat 1 go wait-running close wait-exit 4 ||
      fail "korvane did not end promptly after the close"
    ;;
  second_instance)
    # A second korvane started during a Go hands over to the running one
    # (its window comes to the front) and ends; the Go goes on to its end.
    # One load and one Go in the call log: the second created no engine object.
    KORVANE_FAKE_PAUSE_MS=50 drive wait-splash-gone boxes 1,2 repeat 2 go wait-status "CPU test 1" \
      launch-second "$korvane" assert-front wait-done report "$o\\report.txt" close wait-exit ||
      fail "driver"
    [ "$(count_calls 'SystemInfo.BiosInfo')" = 1 ] || fail "system facts read more than once"
    [ "$(count_calls 'CpuTest.IntegerTest(2)')" = 2 ] || fail "CPU runs of more than one Go"
    [ "$(count_calls 'SystemInfo.ProbeResult')" = 3 ] || fail "more than one load probed the libraries"
    page="$(page_of)"; [ -f "$page" ] || fail "no results page on the desktop"
    ;;
  close_in_device_box)
    # The real engine and KorvanDD: the null device's message ("no compatible
    # devices" here) is up when the main window is closed. No full-screen
    # device score comes after it, and the program ends once the box is
    # answered (within a generous bound: on two busy cores the null device's
    # clean-up and the exit took over a minute).
    drive wait-splash-gone boxes 5 repeat 1 forbid-window "Korvane Direct3D Primary Driver Test" \
      forbid-window "Korvane Direct3D Secondary Driver Test" go \
      close-at-box "Could not find any compatible devices." wait-exit 240 || fail "driver"
    ;;
  stop_in_repeat_2)
    # Esc as repeat 2 of 3 begins, answered Yes: the Go ends after the call
    # in progress, and its report and page are those of a repeat-1 Go; the
    # status says it stopped and how many repeats it kept.
    drive wait-splash-gone boxes 2,6 repeat 1 go wait-done report "$o\\report-1.txt" \
      close wait-exit || fail "driver (repeat 1)"
    mask_dates "$(page_of)" >"$out/page-1.html"
    history="$userdir/AppData/Local/Korvane/History.txt"
    records=$(grep -c '^KVH1 ' "$history")
    drive wait-splash-gone boxes 2,6 repeat 3 status-log "$o\\status.txt" \
      stop-at-status "CPU test 2" escape expect-box-yes "Stop after the current test?" go wait-done \
      report "$o\\report-stopped.txt" close wait-exit || fail "driver (stopped)"
    cmp "$out/report-1.txt" "$out/report-stopped.txt" || fail "report differs from a repeat-1 Go's"
    mask_dates "$(page_of)" >"$out/page-stopped.html"
    cmp "$out/page-1.html" "$out/page-stopped.html" || fail "page differs from a repeat-1 Go's"
    printf '%s\n' "CPU test 1" "Memory test 1" "CPU test 2" "Tests stopped after 1 of 3 repeats" >"$out/status-expected.txt"
    expect_statuses "$out/status.txt" "$out/status-expected.txt"
    # Its history record is kept with its figures, though the window closed
    # as soon as the Go was done.
    [ "$(grep -c '^KVH1 ' "$history")" = $((records + 1)) ] || fail "no history record of the stopped Go"
    tail -n1 "$history" | grep -q 'stopped=1.*f\.dhrys=.*f\.MemAccessSpeed=' ||
      fail "the stopped Go's record lacks its figures: $(tail -n1 "$history" | cut -c1-120)"
    ;;
  stop_in_repeat_1)
    # Stopped in repeat 1 (from the system menu): nothing is written, the
    # previous page stays byte for byte, the status reads "Tests stopped".
    drive wait-splash-gone boxes 2 repeat 1 go wait-done close wait-exit || fail "driver (first Go)"
    cp "$(page_of)" "$out/page-before.html"
    drive wait-splash-gone boxes 2,6 repeat 3 status-log "$o\\status.txt" \
      stop-at-status "Memory test 1" sysmenu expect-box-yes "Stop after the current test?" go \
      wait-status "Tests stopped" wait-go-enabled state "$o\\state.txt" close wait-exit ||
      fail "driver (stopped)"
    cmp "$out/page-before.html" "$(page_of)" || fail "the previous page changed"
    expect_state "$out/state.txt" "Go enabled=1" "Label2=Tests stopped"
    ;;
  progress_go)
    # The progress bar rises step by step, never back, reaches its end and
    # is cleared when the Go is over.
    drive wait-splash-gone boxes 2,3,6 repeat 2 progress-log "$o\\progress.txt" go wait-done \
      close wait-exit || fail "driver"
    awk 'NR > 1 && $1 < prev && $1 != 0 { bad = 1 } { prev = $1; n++; if ($1 == 1000) full = NR }
         END { exit !(n >= 8 && !bad && full == n - 1 && prev == 0) }' "$out/progress.txt" ||
      { cat "$out/progress.txt" >&2; fail "progress not rising to its end and cleared"; }
    ;;
  history_menu)
    # The history page is written after each Go, and the system menu's
    # History… writes it afresh and opens it: here no program takes pages
    # (winebrowser is left out), which the window says.
    export WINEDLLOVERRIDES="winebrowser.exe=d"
    hpage="$(find "$userdir" -mindepth 1 -maxdepth 1 -type d -iname desktop | head -n1)/Korvane History.html"
    rm -f "$hpage"
    drive wait-splash-gone boxes 6 repeat 1 go wait-done close wait-exit || fail "driver (Go)"
    [ -f "$hpage" ] || fail "no history page after the Go"
    grep -q '<h3>RAM MB/s</h3>' "$hpage" || fail "the page has no RAM chart"
    rm -f "$hpage"
    drive wait-splash-gone expect-box "No program opened the history page C:\\users\\$user\\desktop\\Korvane History.html." \
      history close wait-exit || fail "driver (History…)"
    [ -f "$hpage" ] || fail "History… wrote no page"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS $case_name"
