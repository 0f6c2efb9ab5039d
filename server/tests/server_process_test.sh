#!/bin/bash
# korvane-server as a script starts it: --help, a free port printed on start,
# a page posted with curl, one access-log line per request, a clean stop on
# SIGTERM, and the result still there after a restart on the same file.
#   server_process_test.sh SERVER GOLDEN_BODY
set -u
server="$1"; golden="$2"
dir="$(mktemp -d /tmp/korvane-proc-XXXXXX)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$dir/out" ] && cat "$dir/out" >&2; exit 1; }

"$server" --help | grep -q -- "--db postgresql://" || fail "--help"
"$server" --no-such-flag >/dev/null 2>&1; [ $? = 2 ] || fail "an unknown flag is not refused"

start() {
  # Emptied here, not only by the redirection below: that happens in the
  # child, which may not have run yet when the loop first reads the file, and
  # the last start's address (a stopped server's port) would be read instead.
  : >"$dir/out"
  "$server" --listen 127.0.0.1:0 --db "$dir/results.db" --access-log "$dir/access.log" >"$dir/out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    url="$(sed -n 's|.*listening on \(http://[^ ]*\)$|\1|p' "$dir/out")"
    [ -n "$url" ] && return 0
    sleep 0.05
  done
  fail "no address printed"
}
stop() {
  kill -TERM "$pid"
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && fail "still running 10 s after SIGTERM"
  wait "$pid"; local rc=$?
  pid=""
  [ $rc = 0 ] || fail "exit status $rc after SIGTERM"
  grep -q "korvane-server: stopped" "$dir/out" || fail "no clean stop"
}

# Stopped the moment it names its address (before it may have begun to listen).
start
stop

start
# The golden page's hidden fields as a browser would post them.
"$golden" >"$dir/body" || fail "no body"
answer="$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' -H 'Content-Type: application/x-www-form-urlencoded' \
  --data-binary "@$dir/body" "${url}Offline.asp")"
[ "${answer%% *}" = 303 ] || fail "post answered $answer"
link="/${answer#* $url}"
[ "${link#/results/}" != "$link" ] || fail "no result address: $answer"
# The listen queue is as long as asked (ss shows it as the listener's Send-Q).
port="${url##*:}"; port="${port%/}"
backlog="$(ss -Hltn "sport = :$port" | awk '{print $3}')"
[ "$backlog" = 1024 ] || fail "listen backlog ${backlog:-unknown}, not 1024"
# A path that decodes to a line break, or to a line separator (U+2028), stays
# on its own log line; so does a request refused for its framing, which is
# logged with its address, method and path.
curl -s -o /dev/null "${url}x%0A2026-01-01T00:00:00Z%20127.0.0.1%20POST%20/Offline.asp%20200%200"
curl -s -o /dev/null "${url}sep%E2%80%A8arated"
curl -s -o /dev/null -X POST -H 'Content-Length: 2' -H 'Content-Length: 3' --data-binary 'abc' "${url}Offline.asp"
stop
[ "$(grep -c ' POST /Offline.asp 303 ' "$dir/access.log")" = 1 ] || fail "access log"
[ "$(wc -l <"$dir/access.log")" = 4 ] || fail "a request path forged an access log line"
grep -q ' 127.0.0.1 GET /sep%E2%80%A8arated 404 ' "$dir/access.log" || fail "bytes above 0x7F logged raw"
grep -q ' 127.0.0.1 POST /Offline.asp 400 ' "$dir/access.log" || fail "a malformed request's log line"

start
code="$(curl -s -o "$dir/again.html" -w '%{http_code}' "${url}${link#/}")"
[ "$code" = 200 ] || fail "stored result answered $code after a restart"
grep -q "Fake CPU 500" "$dir/again.html" || fail "stored result lacks its CPU"
stop
echo "server process: 1 passed, 0 failed"
