#!/bin/bash
# End to end with a real browser: korvane-server on a free port; the fake
# engine's prefix pointed at it (ResultsServer); a Go of korvane.exe under
# Wine writes the results page with a video board name holding " < & and a
# non-ASCII letter; headless Chromium opens the page from the Wine desktop,
# presses Analyze and is sent on to the result's own comparison page, whose
# reload (a plain GET, 304 when the browser has the page) stores nothing.
# The stored fields must equal the page's hidden fields byte for byte, but
# for the location, kept without the Windows user's folder, and the hostile
# name must come back as text, not markup. Then browse.js: the score, the CPU
# page, a search (also by the CPU as the result shows it), a comparison with
# a second result and the CSV against the JSON; at 375 px no page wider than
# the screen and every chart 300 px wide or more and named.
#   analyze_test.sh PREFIX BUILD_DIR SERVER NODE_WORK_DIR
# Exits 77 (skipped) when Chromium or Node is missing.
set -u
prefix="$1"; build="$2"; server="$3"; work="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tools="$here/../../../tools"
chromium="$(command -v chromium || true)"
node="$(command -v node || true)"
[ -n "$chromium" ] || { echo "chromium not installed"; exit 77; }
[ -n "$node" ] && command -v npm >/dev/null || { echo "node/npm not installed"; exit 77; }

fail() { echo "FAIL: $*" >&2; exit 1; }
tmp="$(mktemp -d /tmp/korvane-analyze-XXXXXX)"
pid=""
reg() { "$tools/wine-run.sh" --prefix "$prefix" reg "$@" >/dev/null 2>&1; }
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  reg delete 'HKCU\Software\Korvane' /v ResultsServer /f
  rm -rf "$tmp"
}
trap cleanup EXIT

# puppeteer-core from the lock file, once per build tree.
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [ ! -d "$work/node_modules" ]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/" &&
    (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund >"$tmp/npm.log" 2>&1) ||
    { cat "$tmp/npm.log"; fail "npm ci"; }
fi

# The second result is the same page with another time stamp: a result of its
# own only without the repeat window.
"$server" --listen 127.0.0.1:0 --db "$tmp/results.db" --access-log "$tmp/access.log" \
  --repeat-window 0 >"$tmp/server.out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  url="$(sed -n 's|.*listening on \(http://[^ ]*\)$|\1|p' "$tmp/server.out")"
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || fail "server did not start: $(cat "$tmp/server.out")"
hostport="${url#http://}"; hostport="${hostport%/}"

reg add 'HKCU\Software\Korvane' /v ResultsServer /d "$hostport" /f || fail "reg add"
board='Riva "TNT2" <b id=injected>AGP</b> & Café'
userdir="$(find "$prefix/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
page_of() { find "$userdir" -mindepth 2 -maxdepth 2 -ipath '*/desktop/Korvane Results.html' | head -n1; }
rm -f "$(page_of)" 2>/dev/null
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
KORVANE_FAKE_BOARD="$board" "$tools/wine-run.sh" --prefix "$prefix" "$build/tools/ui-driver/ui-driver.exe" \
  launch "$(winpath "$build/shell/ui/korvane.exe")" wait-splash-gone go wait-done close wait-exit ||
  fail "driver"
page="$(page_of)"
[ -f "$page" ] || fail "no results page on the Wine desktop"

NODE_PATH="$work/node_modules" timeout 180 "$node" "$here/analyze.js" "$page" "$chromium" "$tmp/profile" \
  >"$tmp/landed.json" 2>"$tmp/node.log" || { cat "$tmp/node.log"; fail "browser"; }

"$node" - "$tmp/landed.json" "$url" "$board" >"$tmp/check.txt" <<'JS' || { cat "$tmp/check.txt"; fail "landing"; }
const fs = require('fs');
const [file, url, board] = process.argv.slice(2);
const r = JSON.parse(fs.readFileSync(file, 'utf8'));
const problems = [];
const want = (ok, what) => { if (!ok) problems.push(what); };
want(r.form.action === url + 'Offline.asp', `form posts to ${r.form.action}`);
want(r.url === url + (r.permalink || '').slice(1), `landed on ${r.url}, not the permanent link`);
want(r.status === 200, `status ${r.status}`);
want(r.reload.url === r.url && [200, 304].includes(r.reload.status) && r.reload.method === 'GET',
  `reload: ${JSON.stringify(r.reload)}`);
want(r.heading === 'Results Analysis', `heading ${r.heading}`);
want(r.facts['Video Board'] === board, `video board shown as ${JSON.stringify(r.facts['Video Board'])}`);
want(!r.injected, 'the board name became markup');
want(r.hidden.some(([n, v]) => n === 'VideoBoard' && v === board), 'the page field lost the name');
want(r.charts >= 5, `${r.charts} charts`);
want(/^\/results\/\d+$/.test(r.permalink || ''), `permalink ${r.permalink}`);
console.log(problems.length ? problems.join('\n') : r.permalink.slice('/results/'.length));
process.exit(problems.length ? 1 : 0);
JS
id="$(cat "$tmp/check.txt")"

# The stored row against the page's hidden fields, byte for byte.
"$node" -e 'for (const l of JSON.parse(require("fs").readFileSync(process.argv[1])).posted) console.log(l)' \
  "$tmp/landed.json" >"$tmp/page-fields.txt"
sqlite3 "$tmp/results.db" \
  "SELECT name || '=' || hex(value) FROM result_fields WHERE result_id = $id ORDER BY position" \
  >"$tmp/stored-fields.txt" || fail "sqlite3"
[ "$(wc -l <"$tmp/page-fields.txt")" -gt 50 ] || fail "too few fields on the page"
for f in page stored; do grep -v '^location=' "$tmp/$f-fields.txt" >"$tmp/$f-rest.txt"; done
cmp "$tmp/page-rest.txt" "$tmp/stored-rest.txt" ||
  { diff "$tmp/page-rest.txt" "$tmp/stored-rest.txt" | head -20 >&2; fail "stored fields differ"; }
unhex() { "$node" -e 'process.stdout.write(Buffer.from(process.argv[1], "hex").toString("latin1"))' "$1"; }
sent="$(unhex "$(sed -n 's/^location=//p' "$tmp/page-fields.txt")")"
kept="$(unhex "$(sed -n 's/^location=//p' "$tmp/stored-fields.txt")")"
want="$(sed 's/\\users\\[^\\]*\\/\\users\\[user]\\/I' <<<"$sent")"
[ "$kept" = "$want" ] && [ "$kept" != "$sent" ] || fail "location $sent stored as $kept"
grep -q "VideoBoard=$(printf '%s' "$board" | iconv -f UTF-8 -t CP1252 | od -An -tx1 | tr -d ' \n' | tr a-f A-F)" \
  "$tmp/stored-fields.txt" || fail "the board name is not stored in Windows-1252"

[ "$(sqlite3 "$tmp/results.db" 'SELECT count(*) FROM results')" = 1 ] || fail "the reload stored again"

# The permanent link serves the same comparison again.
code="$(curl -s -o "$tmp/again.html" -w '%{http_code}' "${url}results/$id")"
[ "$code" = 200 ] || fail "permanent link answered $code"
# The browser beyond the result: score, CPU page, search, comparison, CSV
# against JSON, with screenshots at 375 and 1440 px in $work/screenshots.
NODE_PATH="$work/node_modules" timeout 180 "$node" "$here/browse.js" "$url" "$id" "$tmp/landed.json" \
  "$chromium" "$tmp/profile2" "$work/screenshots" >"$tmp/browsed.json" 2>"$tmp/node2.log" ||
  { cat "$tmp/node2.log"; fail "browsing"; }
"$node" - "$tmp/browsed.json" "$id" >"$tmp/check2.txt" <<'JS' || { cat "$tmp/check2.txt"; fail "browsing"; }
const fs = require('fs');
const [file, id] = process.argv.slice(2);
const r = JSON.parse(fs.readFileSync(file, 'utf8'));
const problems = [];
const want = (ok, what) => { if (!ok) problems.push(what); };
want(r.resultStatus === 200, `result page status ${r.resultStatus}`);
want(/^[0-9][0-9.,]*$/.test(r.score || ''), `score shown as ${JSON.stringify(r.score)}`);
want(/^\/cpu\?name=/.test(r.cpuLink || ''), `CPU link ${r.cpuLink}`);
want(r.cpuPageStatus === 200 && r.cpuName.includes(r.cpuPageName), `CPU page ${r.cpuPageStatus} for ${r.cpuPageName}`);
want(r.cpuPageCharts >= 5, `${r.cpuPageCharts} charts on the CPU page`);
want(r.secondId && r.secondId !== id, `second result ${r.secondId}`);
want(r.searchStatus === 200 && r.searchFinds, `search for "${r.searchPart}" did not list result ${id}`);
want(r.compareStatus === 200 && r.compareHeads.some((h) => h.endsWith(`Result ${id}`)) &&
  r.compareHeads.some((h) => h.endsWith(`Result ${r.secondId}`)), `comparison heads ${r.compareHeads}`);
want(r.compareMarks >= 10, `${r.compareMarks} marks in the comparison's charts`);
want(r.frontLeaders > 10, `front page leaders ${r.frontLeaders}`);
want(r.shownCpuFinds, `the CPU as shown (${r.cpuName}) did not find result ${id}`);
// At 375 px: no page wider than the screen, every chart at least 300 px
// wide and named in the accessibility tree.
for (const [page, l] of Object.entries(r.layout)) {
  want(l.width <= 375, `${page} page is ${l.width} px wide at 375 px`);
  want(l.charts.every((w) => w >= 300), `${page} page charts at 375 px: ${l.charts.join(', ')} px`);
  want(l.named >= l.charts.length, `${page} page: ${l.named} of ${l.charts.length} charts named`);
}
want(Object.keys(r.layout).length === 5, `layout of ${Object.keys(r.layout).join(', ')}`);
// The browser's own h1 is black: any other colour is the page's style at work.
want(r.styled && r.styled !== 'rgb(0, 0, 0)', `the page's style under its policy: ${r.styled}`);
want(r.blocked.length === 0, `blocked by the policy: ${r.blocked.join('; ')}`);
want(r.csvRows >= 2 && r.csvProblems.length === 0, `CSV ${r.csvRows} rows: ${r.csvProblems.join('; ')}`);
console.log(problems.length ? problems.join('\n') : 'ok');
process.exit(problems.length ? 1 : 0);
JS
echo "analyze: 1 passed, 0 failed"
