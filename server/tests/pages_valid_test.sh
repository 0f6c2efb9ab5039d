#!/bin/bash
# Every kind of page the server writes is valid HTML to HTML Tidy (no errors,
# no warnings): the front page, a search, a CPU's and a board's page, the
# rankings, a comparison, a result and a refusal, with two stored results
# whose names hold markup characters.
#   pages_valid_test.sh SERVER GOLDEN_BODY
# Exits 77 (skipped) when tidy is missing.
set -u
server="$1"; golden="$2"
command -v tidy >/dev/null || { echo "tidy not installed"; exit 77; }
dir="$(mktemp -d /tmp/korvane-valid-XXXXXX)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$server" --listen 127.0.0.1:0 --db "$dir/results.db" --access-log /dev/null >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 100); do
  url="$(sed -n 's|.*listening on \(http://[^ ]*\)$|\1|p' "$dir/out")"
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || fail "server did not start"

# Two results: the golden page, and again with another time stamp and OS.
for i in 1 2; do
  "$golden" "timestamp=Go $i" "OSVER=Windows <9$i> & \"more\"" >"$dir/body" || fail "no body"
  code="$(curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/x-www-form-urlencoded' \
    --data-binary "@$dir/body" "${url}Offline.asp")"
  [ "$code" = 303 ] || fail "post $i answered $code"
done

failed=0
for path in "" "search?cpu=fake&sort=score" "search?os=%3C9&sort=dhrys&order=asc" \
  "search?sort=nothing" "cpu?name=Fake%20CPU%20500" "board?name=Fake%20Video%20Board" \
  "top/cpu?measure=whets" "top/board" "compare?ids=1,2" "compare?ids=2&with=board" \
  "results/1" "results/99" "nowhere"; do
  curl -s -o "$dir/page.html" "${url}${path}" || fail "GET /$path"
  if ! tidy -q -e "$dir/page.html" >"$dir/tidy.txt" 2>&1; then
    echo "/$path:" >&2
    head -5 "$dir/tidy.txt" >&2
    failed=$((failed + 1))
  fi
done
[ "$failed" = 0 ] || fail "$failed pages are not valid HTML"
echo "pages_valid: 13 pages valid"
