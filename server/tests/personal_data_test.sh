#!/bin/bash
# Nothing the server answers, logs or stores carries a sender's Windows user
# name or processor serial number: pages naming a distinctive user (in the
# path forms a page may carry) with a serial number are posted, accepted and
# refused, every route is read, and then every answer, the access log, the
# server's own output and the database's files are searched for both:
# result pages and JSON, the browser's searches, CSV exports, group pages,
# rankings and comparisons.
#   personal_data_test.sh SERVER GOLDEN_BODY
# The store is a SQLite file of its own, or the PostgreSQL database of
# KORVANE_TEST_DB whose cluster files are in KORVANE_TEST_PGDATA
# (with_postgres.sh sets both).
set -u
server="$1"; golden="$2"
dir="$(mktemp -d /tmp/korvane-personal-XXXXXX)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
problems=0
problem() { echo "FAIL: $*" >&2; problems=$((problems + 1)); }

name="Zorbinthia"
serial="7C3A-91F0-55DE-A1B2-0C4E-9D68"
if [ -n "${KORVANE_TEST_DB:-}" ]; then
  db="$KORVANE_TEST_DB"
  [ -d "${KORVANE_TEST_PGDATA:-}" ] || fail "KORVANE_TEST_PGDATA names no cluster folder"
  PGOPTIONS='-c client_min_messages=warning' psql -q "$db" -c "DROP TABLE IF EXISTS store_state, names, figure_bins, figures, result_fields, results, schema_version" ||
    fail "cannot empty the database"
else
  db="$dir/results.db"
fi
mkdir "$dir/answers"

# The pages differ only in where they were saved: without the repeat window
# each is a result of its own.
"$server" --listen 127.0.0.1:0 --db "$db" --access-log "$dir/access.log" --repeat-window 0 \
  >"$dir/out" 2>&1 &
pid=$!
url=""
for _ in $(seq 200); do
  url="$(sed -n 's|.*listening on \(http://[^ ]*\)$|\1|p' "$dir/out")"
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ -n "$url" ] || { cat "$dir/out" >&2; fail "no address printed"; }

n=0
# get|post WANTED_STATUS PATH [BODY_FILE]: the answer, headers and all, in answers/.
fetch() {
  local wanted="$1" path="$2" body="${3:-}" code
  n=$((n + 1))
  if [ -n "$body" ]; then
    code="$(curl -s -D "$dir/answers/$n.head" -o "$dir/answers/$n.body" -w '%{http_code}' \
      -H 'Content-Type: application/x-www-form-urlencoded' --data-binary "@$body" "$url${path#/}")"
  else
    code="$(curl -s -D "$dir/answers/$n.head" -o "$dir/answers/$n.body" -w '%{http_code}' "$url${path#/}")"
  fi
  [ "$code" = "$wanted" ] || fail "$path answered $code, not $wanted"
}

# The same person in every form of location, each page with the serial number.
locations=(
  "C:\\Users\\$name\\Desktop\\Korvane Results.html"
  "C:\\Documents and Settings\\$name\\Desktop\\Korvane Results.html"
  "C:\\DOCUME~1\\${name:0:6}~1\\Desktop\\Korvane Results.html"
  "file:///C:/Documents%20and%20Settings/$name/Desktop/Korvane%20Results.html"
)
links=()
for i in "${!locations[@]}"; do
  "$golden" "location=${locations[$i]}" bHavePSNUM=True "PSN=$serial" >"$dir/post$i" || fail "no body"
  fetch 303 /Offline.asp "$dir/post$i"
  link="$(tr -d '\r' <"$dir/answers/$n.head" | sed -n 's/^Location: //ip')"
  [ -n "$link" ] || fail "no Location for ${locations[$i]}"
  links+=("$link")
done
# What was sent holds them (the serial's dashes percent-escaped).
grep -q "$name" "$dir/post0" && grep -q "${serial//-/%2D}" "$dir/post0" ||
  fail "the posted page lacks the values"
# Refused pages: an edited figure (checksum), an unreadable number.
"$golden" "location=${locations[0]}" "PSN=$serial" whets=999 >"$dir/edited" || fail "no body"
fetch 422 /Offline.asp "$dir/edited"
"$golden" "location=${locations[0]}" "PSN=$serial" ClockSpeed=fast >"$dir/malformed" || fail "no body"
fetch 400 /Offline.asp "$dir/malformed"

fetch 200 /
fetch 200 /api/results
fetch 200 "/api/results?limit=1"
for link in "${links[@]}"; do
  fetch 200 "$link"
  grep -q "Fake CPU 500" "$dir/answers/$n.body" || problem "$link does not show the result"
  grep -q "Processor serial number</th><td>sent, not kept" "$dir/answers/$n.body" ||
    problem "$link does not say a serial number was sent"
  fetch 200 "/api/results/${link##*/}"
done
fetch 404 /results/999999
# The same page again: stored once, answered with the first one's address.
fetch 303 /Offline.asp "$dir/post0"
# The browser's lists, exports and comparisons over those results.
ids="$(IFS=,; echo "${links[*]##*/}")"
for path in "/search?cpu=Fake" "/api/search?cpu=Fake" "/search.csv" "/search.csv?board=Fake&sort=score" \
  "/cpu?name=Fake+CPU+500" "/board?name=Fake+Video+Board" /top/cpu "/top/board?measure=dhrys" \
  "/compare?ids=$ids" "/compare?ids=${links[0]##*/}&with=cpu"; do
  fetch 200 "$path"
  case "$path" in
    /search.csv) [ "$(grep -c 'Fake CPU 500' "$dir/answers/$n.body")" = 4 ] ||
      problem "$path does not list the four results" ;;
  esac
done

kill -TERM "$pid"
wait "$pid"
pid=""
if [ -n "${KORVANE_TEST_DB:-}" ]; then
  psql -q "$db" -c CHECKPOINT || fail "no checkpoint"
  stored=("$KORVANE_TEST_PGDATA")
else
  stored=("$dir"/results.db*)  # with a log left behind, if any
fi

[ "$(grep -c ' POST /Offline.asp ' "$dir/access.log")" = 7 ] || fail "the access log lacks the posts"
found="$(grep -rlai -e "$name" -e "$serial" "$dir/answers" "$dir/access.log" "$dir/out" "${stored[@]}")"
[ $? -le 1 ] || fail "cannot search the files"
[ -z "$found" ] || problem "the user name or serial number is in:" $found
[ "$problems" = 0 ] || exit 1
echo "personal data: $n answers, the access log, the server's output and the store searched; nothing found"
