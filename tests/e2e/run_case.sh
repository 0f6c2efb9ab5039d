#!/bin/bash
# One case of korvane.exe /run in the build's main prefix with the real
# engine and test modules: exit code, the JSON and CSV files (parsed with
# Node), and their figures against the results page and the printed report.
#   run_case.sh CASE PREFIX BUILD_DIR SOURCE_DIR OUT_DIR
set -u
case_name="$1"; prefix="$2"; build="$3"; src="$4"; out="$5"
tools="$src/../../tools"
rm -rf "$out"; mkdir -p "$out"

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
korvane="$build/shell/ui/korvane.exe"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Runs korvane with the arguments; its standard output goes to $out/stdout.txt.
run() {
  "$tools/wine-run.sh" --prefix "$prefix" "$korvane" "$@" >"$out/stdout.txt" 2>"$out/stderr.txt"
  rc=$?
}
userdir="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
page_of() { find "$userdir" -mindepth 2 -maxdepth 2 -ipath '*/desktop/Korvane Results.html' | head -n1; }
json="$(winpath "$out/out.json")"; csv="$(winpath "$out/out.csv")"

case "$case_name" in
  run_cpu_memory)
    rm -f "$(page_of)" 2>/dev/null
    run /run /tests:cpu,memory /repeat:2 "/json:$json" "/csv:$csv"
    [ "$rc" = 0 ] || { cat "$out/stdout.txt" >&2; fail "exit code $rc, not 0"; }
    page="$(page_of)"; [ -f "$page" ] || fail "no results page"
    # Every figure: the JSON's mean is the page's hidden field (7 significant
    # digits there) and the report line's value (R2: no decimals above 10);
    # the CSV row carries the same text as the JSON.
    node - "$out/out.json" "$out/out.csv" "$page" "$out/stdout.txt" <<'JS' || fail "figures"
const fs = require('fs');
const [json, csv, page, stdout] = process.argv.slice(2);
const d = JSON.parse(fs.readFileSync(json, 'utf8'));
const rows = fs.readFileSync(csv, 'utf8').split('\r\n').filter(l => l).map(l => l.split(','));
const html = fs.readFileSync(page, 'latin1');
const report = fs.readFileSync(stdout, 'utf8');
const check = (ok, what) => { if (!ok) { console.error('mismatch: ' + what); process.exit(1); } };
check(d.schema === 'korvane-run-1' && d.exitCode === 0 && d.repeats === 2 && !d.stopped, 'header');
check(d.areas.map(a => a.name).join() === 'cpu,memory', 'areas');
check(rows[0].join() ===
      'kind,area,name,unit,mean,spread,run1,run2,otherLoad,quiet,detailUnit,started,exitCode',
      'csv header');
check(rows.slice(1).every(r => r.length >= 13 && r[r.length - 2] === d.started && r[r.length - 1] === '0'),
      'every row: the run start and exit code');
check(d.program.version.length > 0 && d.components.find(c => c.name === 'KV98').version !== '' &&
      /^[+-]\d\d:\d\d$/.test(d.timeZone) && d.areas.every(a => a.secondsPerRepeat > 0) &&
      d.areas.every(a => a.details.every(x => typeof x.unit === 'string')), 'lab records');
let figures = 0, allQuiet = true;
for (const area of d.areas) {
  check(area.measured && area.failed.length === 0, area.name + ' measured');
  check(area.details.length > 0 && Object.keys(area.facts).length > 0, area.name + ' details');
  for (const f of area.figures) {
    ++figures;
    check(f.runs.length === 2 && Math.abs((f.runs[0] + f.runs[1]) / 2 - f.mean) <= 1e-3 * f.mean,
          f.name + ' runs');
    const field = html.match(new RegExp('<INPUT NAME=' + f.name + ' TYPE=HIDDEN VALUE="([^"]*)">'));
    // The page rounds the exact single-precision value to 7 significant
    // digits; rounding the JSON's shortest text of it again can land on the
    // neighbouring 7th digit (518.4781 against 518.4782), so the page's value
    // is only held to within half a unit of that digit of the mean.
    const unit = Math.pow(10, Math.floor(Math.log10(Math.abs(f.mean))) - 6);
    check(field && Math.abs(Number(field[1]) - f.mean) <= 0.51 * unit,
          f.name + ' page ' + (field && field[1]));
    const line = report.split('\r\n').find(l => l.endsWith(' ' + f.unit));
    check(line && line.startsWith(String(Math.floor(f.mean)) + '\u00b1'), f.name + ' report ' + line);
    const row = rows.find(r => r[0] === 'figure' && r[2] === f.name);
    check(row && Number(row[4]) === f.mean && Number(row[6]) === f.runs[0], f.name + ' csv');
    // The gauge: a reading for each repeat and a verdict (the machine's load
    // is whatever it is, so only the form and the agreement are checked).
    check(typeof f.otherLoad === 'number' && f.otherLoad >= 0 && f.otherLoadRuns.length === 2 &&
          typeof f.quiet === 'boolean', f.name + ' gauge');
    allQuiet = allQuiet && f.quiet;
  }
}
check(figures === 6, 'six figures');
check(d.quiet === allQuiet && d.quiet === (d.quietReason === '') &&
      (d.quiet || d.notices.some(n => n.text === d.quietReason)), 'quiet');
JS
    ;;
  run_direct3d)
    # No null device here: its score fails with the "no compatible devices"
    # notice, which is written down instead of waiting for OK; the area
    # counts as failed (exit 1) and the JSON names the figure and the notice.
    run /run /tests:direct3d /repeat:1 "/json:$json"
    [ "$rc" = 1 ] || { cat "$out/stdout.txt" >&2; fail "exit code $rc, not 1"; }
    node - "$out/out.json" <<'JS' || fail "json"
const d = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const a = d.areas[0];
const ok = d.exitCode === 1 && a.name === 'direct3d' && !a.measured &&
  a.failed.includes('ADDNullScore') &&
  a.figures.find(f => f.name === 'DDMPS').mean > 0 &&
  d.notices.some(n => n.text.startsWith('Could not find any compatible devices.'));
if (!ok) { console.error(JSON.stringify(d, null, 1)); process.exit(1); }
JS
    grep -q '^Notice (Direct3D Workload' "$out/stdout.txt" || fail "no notice in the summary"
    ;;
  run_no_engine)
    # No engine in this prefix: the program's own "Please install ..." box is
    # written down instead of waiting, the CPU area fails, exit 1.
    run /run /tests:cpu /repeat:1 "/json:$json"
    [ "$rc" = 1 ] || { cat "$out/stdout.txt" >&2; fail "exit code $rc, not 1"; }
    node - "$out/out.json" <<'JS' || fail "json"
const d = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));
const ok = d.exitCode === 1 && !d.areas[0].measured && d.areas[0].failed.includes('dhrys') &&
  d.notices.some(n => n.caption === 'Korvane' &&
                      n.text === 'Please install and register the KV98 ActiveX object');
if (!ok) { console.error(JSON.stringify(d, null, 1)); process.exit(1); }
JS
    ;;
  run_arguments)
    # Bad arguments: exit 2 with the usage; /? shows it and exits 0; nothing
    # is run and no window opens (the run would take seconds, not this).
    for bad in "/repeat:0" "/tests:cpu,floppy" "/json:x.json" "/run /frobnicate" "extra"; do
      # shellcheck disable=SC2086
      run $bad
      [ "$rc" = 2 ] || fail "'$bad': exit code $rc, not 2"
      grep -q '^Usage: korvane.exe' "$out/stdout.txt" || fail "'$bad': no usage"
    done
    run "/?"
    [ "$rc" = 0 ] || fail "/?: exit code $rc"
    grep -q '^Exit codes of /run' "$out/stdout.txt" || fail "/?: no exit codes in the usage"
    # The usage is made from the program's one table of exit codes; the help
    # topic and the README list every row of it with the same meaning (the
    # words before any bracket).
    rows=0
    while IFS= read -r row; do
      code="${row%% *}"; meaning="${row#* }"; meaning="${meaning%% (*}"
      rows=$((rows + 1))
      grep -qF -- "<tr><th>$code</th><td>${meaning^}" "$src/../../shell/help/command_line.html" ||
        fail "exit code $code ($meaning) not so in the help"
      grep -qF -- "- $code $meaning" "$src/../../README.md" || fail "exit code $code ($meaning) not so in the README"
    done < <(sed -n '/^Exit codes of \/run/,$p' "$out/stdout.txt" | tr -d '\r' | sed -n 's/^  \([0-9]\)  /\1 /p')
    [ "$rows" = 8 ] || fail "the usage lists $rows exit codes, not 0 to 7"
    ;;
  run_history)
    # Three Gos give three records and a page with three points per figure;
    # the file cut in the middle of its last record is read without it.
    # winebrowser is left out so that opening the page starts no browser.
    export WINEDLLOVERRIDES="winebrowser.exe=d"
    history="$userdir/AppData/Local/Korvane/History.txt"
    rm -f "$history"
    for go in 1 2 3; do
      run /run /tests:memory /repeat:1
      [ "$rc" = 0 ] || fail "Go $go: exit code $rc"
    done
    [ "$(grep -c '^KVH1 ' "$history")" = 3 ] || fail "not three records"
    run /history
    [ "$rc" = 0 ] || fail "/history: exit code $rc"
    grep -q '(3 Gos)' "$out/stdout.txt" || fail "/history did not read three Gos"
    historypage="$(find "$userdir" -mindepth 2 -maxdepth 2 -ipath '*/desktop/Korvane History.html')"
    [ -f "$historypage" ] || fail "no history page on the desktop"
    cp "$historypage" "$out/history-3.html"
    [ "$(grep -c '<circle class="go' "$historypage")" = 3 ] || fail "the RAM chart has not three points"
    size=$(stat -c %s "$history"); last=$(tail -n1 "$history" | wc -c)
    truncate -s $((size - last / 2)) "$history"
    run /history
    grep -q '(2 Gos)' "$out/stdout.txt" || fail "the cut record was not skipped"
    grep -q 'Skipped 1 damaged' "$out/stdout.txt" || fail "no note of the damaged record"
    grep -q '1 damaged record was skipped.' "$historypage" || fail "no note on the page"
    [ "$(grep -c '<circle class="go' "$historypage")" = 2 ] || fail "the chart should have two points now"
    ;;
  run_no_display)
    # No display can be opened: under Wine the desktop process gives the
    # program no display driver and its first window fails. The start says
    # so with the platform's reason and exits 7 ("could not start"), not 1
    # ("an area failed"), and writes nothing.
    n=900
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    DISPLAY=":$n" run /run /tests:system /repeat:1 "/json:$json"
    [ "$rc" = 7 ] || { cat "$out/stdout.txt" >&2; fail "exit code $rc, not 7"; }
    grep -q '^Korvane could not start: its window could not be made: .' "$out/stdout.txt" ||
      { cat "$out/stdout.txt" >&2; fail "no reason given"; }
    [ ! -e "$out/out.json" ] || fail "a JSON was written"
    ;;
  run_upload)
    # /upload to a stand-in results server (Node, on a free port): the page's
    # form and the gauge are posted, the result's address is printed and in
    # the JSON. With the server gone: exit 6, and the page, JSON, CSV and
    # history record are all there.
    # The stand-in server says its port on a pipe once it listens: opened both
    # ways here, so the read below waits for that line (or gives up after a
    # generous minute) even if node never opens it.
    rm -f "$out/port.fifo"; mkfifo "$out/port.fifo"
    exec 3<>"$out/port.fifo"
    node - "$out" <<'JS' >"$out/server.txt" 2>&1 &
const fs = require('fs'), http = require('http'), out = process.argv[2];
const server = http.createServer((req, res) => {
  let body = '';
  req.on('data', d => body += d.toString('latin1'));
  req.on('end', () => {
    fs.writeFileSync(out + '/posted.txt', req.method + ' ' + req.url + ' ' +
                     req.headers['content-type'] + '\n' + body);
    res.writeHead(303, {Location: '/results/42'}); res.end();
  });
});
server.listen(0, '127.0.0.1', () => fs.writeFileSync(out + '/port.fifo', server.address().port + '\n'));
JS
    server_pid=$!
    read -r -t 60 -u 3 port || fail "no stand-in server"
    exec 3<&-
    history="$userdir/AppData/Local/Korvane/History.txt"
    run /run /tests:memory /repeat:1 "/upload:127.0.0.1:$port" "/json:$json" "/csv:$csv"
    kill "$server_pid"; wait "$server_pid" 2>/dev/null
    [ "$rc" = 0 ] || { cat "$out/stdout.txt" >&2; fail "exit code $rc, not 0"; }
    grep -q "^Uploaded: http://127.0.0.1:$port/results/42" "$out/stdout.txt" || fail "no address"
    node - "$out/out.json" "$out/posted.txt" <<'JS' || fail "upload"
const fs = require('fs');
const d = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const [head, body] = fs.readFileSync(process.argv[3], 'latin1').split('\n');
const check = (ok, what) => { if (!ok) { console.error('mismatch: ' + what); process.exit(1); } };
check(d.upload.status === 'stored' && d.upload.httpStatus === 303 &&
      d.upload.url.endsWith('/results/42'), 'json upload');
check(head === 'POST /Offline.asp application/x-www-form-urlencoded', 'request ' + head);
const fields = body.split('&').map(p => p.split('=')[0]);
check(fields[0] === 'Action' && fields[1] === 'timestamp' && fields.includes('MemAccessSpeed'),
      'page fields ' + fields.slice(0, 4));
check(fields.slice(-5).join() === 'checksum,GaugeProcessors,GaugeOtherLoad,GaugeQuiet,GaugeBusy',
      'gauge fields ' + fields.slice(-5));
const quiet = /GaugeQuiet=(True|False)/.exec(body)[1];
check((quiet === 'True') === d.quiet, 'GaugeQuiet agrees with the JSON');
JS
    # The server gone (its port closed): the upload fails, nothing is lost.
    rm -f "$out/out.json" "$out/out.csv" "$(page_of)"
    before=$(grep -c '^KVH1 ' "$history" 2>/dev/null || true)
    run /run /tests:memory /repeat:1 "/upload:127.0.0.1:$port" "/json:$json" "/csv:$csv"
    [ "$rc" = 6 ] || { cat "$out/stdout.txt" >&2; fail "server down: exit code $rc, not 6"; }
    grep -q "^Upload to http://127.0.0.1:$port/Offline.asp failed: " "$out/stdout.txt" ||
      fail "no reason printed"
    [ -f "$(page_of)" ] && [ -s "$out/out.csv" ] || fail "page or CSV missing"
    [ "$(grep -vc $',6\r$' "$out/out.csv")" = 1 ] || fail "the CSV rows do not carry exit code 6"
    [ "$(grep -c '^KVH1 ' "$history")" = $((${before:-0} + 1)) ] || fail "no history record"
    node -e '
const d = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
if (!(d.exitCode === 6 && d.upload.status.length > 0 && d.upload.status !== "stored" &&
      d.areas[0].figures.length === 1)) { console.error(JSON.stringify(d.upload)); process.exit(1); }
' "$out/out.json" || fail "server down: json"
    ;;
  run_files_refused)
    # Files the platform refuses, one row each; every row runs and says PASS
    # or FAIL, and the case fails when one did. chattr and mount need root
    # (the tests run as root); without them the case cannot be made.
    history="$userdir/AppData/Local/Korvane/History.txt"
    hdir="$(dirname "$history")"
    desktop="$(find "$userdir" -mindepth 1 -maxdepth 1 -type d -iname desktop | head -n1)"
    refused="$out/refused"; mkdir -p "$refused"
    restore() {
      chattr -i "$history" "$refused" "$prefix/drive_c" 2>/dev/null
      mountpoint -q "$hdir" && umount "$hdir"
      [ -d "$desktop.away" ] && mv "$desktop.away" "$desktop"
    }
    trap restore EXIT
    bad=0
    row() {  # name ok why
      if [ "$2" = 1 ]; then echo "ROW $1: PASS"; else echo "ROW $1: FAIL: $3" >&2; bad=1; fi
    }
    has() { grep -qF -- "$1" "$out/stdout.txt"; }
    run /run /tests:memory /repeat:1
    [ "$rc" = 0 ] || fail "the first Go: exit code $rc"
    base="$(tail -n1 "$history")"
    chattr +i "$refused" || { echo "SKIP: chattr +i is not allowed here"; exit 77; }
    chattr -i "$refused"

    # History on a full disk: a small file system whose last page has room for
    # the first bytes of a record only. The file keeps its bytes, and /run says so.
    if mount -t tmpfs -o size=64k korvane-history-full "$hdir"; then
      { printf '%s\n' "$base"; for _ in $(seq 1 $(( (4096 - 20 - ${#base} - 1) / 2 ))); do printf '\r\n'; done; } >"$history"
      dd if=/dev/zero of="$hdir/filler" bs=4096 2>/dev/null
      cp "$history" "$out/history-before.txt"
      run /run /tests:memory /repeat:1
      ok=1; why=""
      cmp -s "$out/history-before.txt" "$history" || { ok=0; why="the history file changed: $(tail -c 40 "$history" | tr '\r\n' '  ')"; }
      has "Notice (Korvane): This Go's record could not be kept in the history (" || { ok=0; why="$why; no notice"; }
      [ "$rc" = 0 ] || { ok=0; why="$why; exit code $rc"; }
      row "history on a full disk" $ok "$why"
      grep -F "could not be kept" "$out/stdout.txt" >"$out/full-disk-notice.txt"
      umount "$hdir"
    else
      row "history on a full disk" 0 "no tmpfs could be mounted"
    fi

    # A read-only history file: the Go stands, the record is lost with a
    # notice, and the next /history names the Go.
    chattr +i "$history"
    cp "$history" "$out/history-before.txt"
    run /run /tests:memory /repeat:1
    ok=1; why=""
    has "Notice (Korvane): This Go's record could not be kept in the history (" || { ok=0; why="no notice"; }
    cmp -s "$out/history-before.txt" "$history" || { ok=0; why="$why; the file changed"; }
    grep -F "could not be kept" "$out/stdout.txt" >"$out/read-only-notice.txt"
    WINEDLLOVERRIDES="winebrowser.exe=d" run /history
    grep -q "could not be kept in the history: ." "$out/stdout.txt" || { ok=0; why="$why; /history says nothing"; }
    row "history file read-only" $ok "$why"
    chattr -i "$history"

    # The results page refused in both places: exit 5, each place with its reason.
    mv "$desktop" "$desktop.away" && chattr +i "$prefix/drive_c"
    run /run /tests:memory /repeat:1 "/json:$json"
    chattr -i "$prefix/drive_c"; mv "$desktop.away" "$desktop"
    ok=1; why=""
    [ "$rc" = 5 ] || { ok=0; why="exit code $rc"; }
    grep -q '^Results page not saved: C:\\users\\.*desktop\\Korvane Results.html: ..*; c:\\Korvane Results.html: ..*' "$out/stdout.txt" ||
      { ok=0; why="$why; no places with reasons"; }
    node -e 'const d = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
             process.exit(d.exitCode === 5 && d.resultsPage === "" ? 0 : 1)' "$out/out.json" 2>/dev/null ||
      { ok=0; why="$why; JSON not exit 5 with no page"; }
    grep '^Results page not saved' "$out/stdout.txt" >"$out/page-refused.txt"
    row "results page unwritable" $ok "$why"

    # /json: into a missing folder and into a read-only one: exit 5 and the reason.
    for where in missing read-only; do
      target="$refused/$where/out.json"
      [ "$where" = read-only ] && { mkdir -p "$refused/$where"; chattr +i "$refused/$where"; }
      run /run /tests:memory /repeat:1 "/json:$(winpath "$target")"
      [ "$where" = read-only ] && chattr -i "$refused/$where"
      ok=1; why=""
      [ "$rc" = 5 ] || { ok=0; why="exit code $rc"; }
      grep -q "^Korvane could not write .*out.json: ." "$out/stdout.txt" || { ok=0; why="$why; no reason"; }
      grep '^Korvane could not write' "$out/stdout.txt" >"$out/json-$where.txt"
      row "/json: into a $where folder" $ok "$why"
    done
    restore; trap - EXIT
    # The prefix as it was: without the note of the records these rows lost.
    "$tools/wine-run.sh" --prefix "$prefix" reg delete 'HKCU\Software\Korvane\History' /f >/dev/null 2>&1
    [ "$bad" = 0 ] || fail "a row failed"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "PASS $case_name"
