#!/bin/bash
# The shipped nginx configuration (server/deploy/korvane-nginx.conf) in front
# of two korvane-server instances on a PostgreSQL primary with a hot standby
# (made with pg_basebackup -R) that the instances read from: a page posted
# through nginx is read back from each instance; the instances log the
# client's address that nginx saw, never one the client made up; nginx's own
# limits answer for it. Then posts and reads under load while one instance
# is killed (SIGKILL) and then the standby (an immediate stop): every read
# is answered, every acknowledged post is stored once, and the list pages
# hand out every stored result once. Last, with the standby back and the
# primary stopped, reads are answered and posts refused 503 with
# Retry-After. Run through with_postgres.sh
# (KORVANE_TEST_DB, KORVANE_TEST_PGDATA).
#   deploy_test.sh SERVER GOLDEN_BODY
# Exits 77 (skipped) when nginx is not installed.
set -u
server="$1"; golden="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
nginx="$(command -v nginx || ls /usr/sbin/nginx 2>/dev/null || true)"
[ -n "$nginx" ] || { echo "nginx not installed"; exit 77; }
[ -n "${KORVANE_TEST_DB:-}" ] || { echo "no PostgreSQL: run through with_postgres.sh"; exit 1; }

dir="$(mktemp -d /tmp/korvane-deploy-XXXXXX)"
chmod 755 "$dir"
pids=()
loaders=()
# The standby beside the primary's folder, made and run by the primary's owner.
pgdir="$(dirname "$KORVANE_TEST_PGDATA")"
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)"
as=()
[ "$(id -u)" = 0 ] && as=(runuser -u "$(stat -c %U "$KORVANE_TEST_PGDATA")" --)
standby="$pgdir/standby"
cleanup() {
  touch "$dir/stop"
  for p in "${loaders[@]}"; do wait "$p" 2>/dev/null; done
  [ -f "$dir/nginx.pid" ] && kill "$(cat "$dir/nginx.pid")" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  [ -f "$standby/postmaster.pid" ] && "${as[@]}" "$bin/pg_ctl" -D "$standby" -m immediate stop >/dev/null 2>&1
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$dir"/*.out "$dir/error.log" "$pgdir/standby.log"; do [ -f "$f" ] && { echo "== $f" >&2; tail -n 40 "$f" >&2; }; done; exit 1; }
# Waits, up to a generous bound, until `$@` succeeds.
until_true() {
  for _ in $(seq 1200); do "$@" && return 0; sleep 0.05; done
  return 1
}

"${as[@]}" "$bin/pg_basebackup" -h "$pgdir" -U korvane -D "$standby" -R -X stream -c fast \
  >"$dir/basebackup.out" 2>&1 || fail "pg_basebackup"
"${as[@]}" mkdir "$standby/socket"
"${as[@]}" "$bin/pg_ctl" -D "$standby" -l "$pgdir/standby.log" -w -t 60 \
  -o "-k $standby/socket -c listen_addresses= -c hot_standby=on" start >/dev/null ||
  fail "the standby did not start"
standbyDb="postgresql:///korvane?host=$standby/socket&user=korvane"
psql -qtA "$standbyDb" -c "SELECT pg_is_in_recovery()" | grep -q t || fail "the standby is not one"

# Two instances on the same database, each on a free port, trusting the
# proxy, reading from the standby; the load below posts the same machine
# many times from one address, so without the post budget and the repeat
# window.
ports=()
for n in 1 2; do
  "$server" --listen 127.0.0.1:0 --db "$KORVANE_TEST_DB" --read-db "$standbyDb" \
    --db-connections 8 --db-wait 10 --trusted-proxy 127.0.0.1 --post-rate 0 --repeat-window 0 \
    --public-url https://results.example --access-log "$dir/instance$n.log" >"$dir/instance$n.out" 2>&1 &
  pids+=($!)
  url=""
  for _ in $(seq 200); do
    url="$(sed -n 's|.*listening on \(http://[^ ]*\)$|\1|p' "$dir/instance$n.out")"
    [ -n "$url" ] && break
    sleep 0.05
  done
  [ -n "$url" ] || fail "instance $n did not start"
  port="${url##*:}"; ports+=("${port%/}")
done

# nginx on a free port, the shipped site file with the instances' ports, its
# logs and temporary files in the test's folder. The port lies below the
# kernel's range for outgoing connections (from 32768 by default), where
# another test's connection could take it between this check and nginx's
# bind; a port any socket holds, listening or not, is passed over.
listen=""
low="$(cut -f1 /proc/sys/net/ipv4/ip_local_port_range)"
for candidate in $(shuf -i 20000-$((low > 20100 ? low - 1 : 32767)) -n 50); do
  ss -Htan "sport = :$candidate" | grep -q . || { listen="$candidate"; break; }
done
[ -n "$listen" ] || fail "no free port for nginx"
sed -e "s|server 127.0.0.1:8098;|server 127.0.0.1:${ports[0]};|" \
  -e "s|server 127.0.0.1:8099;|server 127.0.0.1:${ports[1]};|" \
  -e "s|listen 80;|listen 127.0.0.1:$listen;|" \
  -e "s|/var/log/nginx/korvane.access.log|$dir/nginx-access.log|" \
  "$here/../deploy/korvane-nginx.conf" >"$dir/site.conf"
grep -q "${ports[1]}" "$dir/site.conf" || fail "the site file's upstream was not found"
# The load below comes from one address: nginx's posts a second per address
# would refuse most of it.
grep -q 'limit_req zone=korvane_posts' "$dir/site.conf" || fail "the site file's post limit was not found"
sed -i '/limit_req zone=korvane_posts/d' "$dir/site.conf"
cat >"$dir/nginx.conf" <<EOF
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/error.log;
events { worker_connections 256; }
http {
  client_body_temp_path $dir/body;
  proxy_temp_path $dir/proxy;
  fastcgi_temp_path $dir/fastcgi;
  uwsgi_temp_path $dir/uwsgi;
  scgi_temp_path $dir/scgi;
  include $dir/site.conf;
}
EOF
[ "$(id -u)" = 0 ] && sed -i '1i user root;' "$dir/nginx.conf"
"$nginx" -t -p "$dir" -c "$dir/nginx.conf" >"$dir/nginx-t.out" 2>&1 || fail "nginx -t refuses the configuration"
"$nginx" -p "$dir" -c "$dir/nginx.conf" >"$dir/nginx.out" 2>&1 || fail "nginx did not start"
proxy="http://127.0.0.1:$listen"
for _ in $(seq 100); do curl -s -o /dev/null "$proxy/" && break; sleep 0.05; done

# The client comes from an address of its own, and claims another.
"$golden" >"$dir/form" || fail "no body"
answer="$(curl -s --interface 127.0.0.7 -o /dev/null -w '%{http_code} %{redirect_url}' \
  -H 'Content-Type: application/x-www-form-urlencoded' -H 'X-Forwarded-For: 203.0.113.66' \
  --data-binary "@$dir/form" "$proxy/Offline.asp")"
[ "${answer%% *}" = 303 ] || fail "post through nginx answered $answer"
link="/${answer#* $proxy/}"
[ "${link#/results/}" != "$link" ] || fail "no result address: $answer"

# The result is there on both instances, and through nginx.
for port in "${ports[@]}" "$listen"; do
  code="$(curl -s -o "$dir/page" -w '%{http_code}' "http://127.0.0.1:$port$link")"
  [ "$code" = 200 ] || fail "$link on port $port answered $code"
  grep -q "Fake CPU 500" "$dir/page" || fail "$link on port $port lacks the result"
done

# Permalinks name the public address with the scheme nginx says the client
# used, whatever Host the client sent.
curl -s -H 'Host: evil.example' -o "$dir/json" "$proxy/api${link}"
grep -q "\"permalink\":\"http://results.example${link}\"" "$dir/json" ||
  fail "the permalink through nginx: $(cat "$dir/json")"

# Straight to an instance, not from the proxy: its X-Forwarded-For is not believed.
curl -s --interface 127.0.0.7 -o /dev/null -H 'X-Forwarded-For: 203.0.113.66' \
  "http://127.0.0.1:${ports[0]}/"
# nginx's own limits: a form over 1 MiB is refused before an instance sees it.
head -c 2000000 /dev/zero | tr '\0' a >"$dir/big"
code="$(curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/x-www-form-urlencoded' \
  --data-binary "@$dir/big" "$proxy/Offline.asp")"
[ "$code" = 413 ] || fail "a 2 MB form through nginx answered $code"

# Both instances answer for their health: the primary and the standby up.
for port in "${ports[@]}"; do
  health="$(curl -s "http://127.0.0.1:$port/healthz")"
  echo "$health" | grep -q '"status": "ok".*"name": "replica 1", "up": true' ||
    fail "health on port $port: $health"
done
counted_health() {
  curl -s "http://127.0.0.1:${ports[0]}/metrics" |
    grep -q '^korvane_requests_total{route="/healthz",status="200"} 1$'
}
until_true counted_health || fail "metrics do not count the health request"

# Under load: four posters, each its own pages, and two readers of the list
# and of the newest acknowledged result, all through nginx.
poster() {
  local n=0 answer
  while [ ! -e "$dir/stop" ]; do
    n=$((n + 1))
    "$golden" timestamp="deploy $1 $n" >"$dir/body$1" || return 1
    answer="$(curl -s -o /dev/null -w '%{http_code} %{redirect_url}' --max-time 60 \
      -H 'Content-Type: application/x-www-form-urlencoded' --data-binary "@$dir/body$1" \
      "$proxy/Offline.asp")"
    echo "deploy $1 $n|$answer" >>"$dir/posts$1"
  done
}
reader() {
  local last path
  while [ ! -e "$dir/stop" ]; do
    last="$(cat "$dir"/posts* 2>/dev/null | grep -o '/results/[0-9]*$' | tail -n1)"
    for path in "/api/results?limit=50" "${last:-/}"; do
      echo "$path $(curl -s -o /dev/null -w '%{http_code}' --max-time 60 "$proxy$path")" >>"$dir/reads$1"
    done
  done
}
for p in 1 2 3 4; do poster "$p" & loaders+=($!); done
for r in 1 2; do reader "$r" & loaders+=($!); done
acknowledged() { cat "$dir"/posts* 2>/dev/null | grep -c '|303 ' || true; }
more_than() { [ "$(acknowledged)" -gt "$1" ]; }
until_true more_than 40 || fail "no posts acknowledged under load"
kill -KILL "${pids[0]}"; wait "${pids[0]}" 2>/dev/null
echo "deploy: instance 1 killed after $(acknowledged) acknowledged posts"
seen="$(acknowledged)"
until_true more_than $((seen + 40)) || fail "posts stopped after instance 1 was killed"
# The reads went to the standby until now.
curl -s "http://127.0.0.1:${ports[1]}/metrics" |
  grep -q '^korvane_db_connections_open{database="replica 1"} [1-9]' ||
  fail "instance 2 holds no connection to the standby"
"${as[@]}" "$bin/pg_ctl" -D "$standby" -m immediate stop >/dev/null || fail "stopping the standby"
echo "deploy: the standby stopped after $(acknowledged) acknowledged posts"
seen="$(acknowledged)"
readsThen="$(cat "$dir"/reads* | wc -l)"
more_reads() { [ "$(cat "$dir"/reads* | wc -l)" -gt $((readsThen + 10)) ]; }
until_true more_than $((seen + 40)) || fail "posts stopped after the standby was stopped"
until_true more_reads || fail "reads stopped after the standby was stopped"
touch "$dir/stop"
for p in "${loaders[@]}"; do wait "$p"; done
loaders=()

# Every read answered, through both losses.
reads="$(cat "$dir"/reads*)"
[ -n "$reads" ] || fail "no reads"
bad="$(echo "$reads" | grep -cv ' 200$' || true)"
[ "$bad" = 0 ] || fail "$bad of $(echo "$reads" | wc -l) reads not answered 200: $(echo "$reads" | grep -v ' 200$' | sort | uniq -c | head)"
# Every acknowledged post stored once, under the id it was answered with;
# nothing stored twice.
psql -qtA -F '|' "$KORVANE_TEST_DB" -c "SELECT page_time, count(*), min(id) FROM results
  WHERE page_time LIKE 'deploy %' GROUP BY page_time" >"$dir/stored"
awk -F'|' '$2 != 1' "$dir/stored" | grep -q . && fail "stored twice: $(awk -F'|' '$2 != 1' "$dir/stored" | head)"
cat "$dir"/posts* | awk -F'|' '$2 ~ /^303 / { n = split($2, p, "/"); print $1 "|1|" p[n] }' | sort >"$dir/acked"
missing="$(sort "$dir/stored" | comm -23 "$dir/acked" - | head)"
[ -z "$missing" ] || fail "acknowledged but not stored as answered: $missing"
# Only a post on its way to the killed instance may fail (nginx does not
# send a post to another instance once it was sent): one a poster at most.
failed="$(cat "$dir"/posts* | grep -cv '|303 ' || true)"
[ "$failed" -le 4 ] || fail "$failed posts not acknowledged: $(cat "$dir"/posts* | grep -v '|303 ' | cut -d'|' -f2 | cut -c1-3 | sort | uniq -c)"
# The list pages, once every result is counted, hand out each stored result once.
uncounted() { curl -s "http://127.0.0.1:${ports[1]}/healthz" | grep -q '"uncounted": 0}'; }
until_true uncounted || fail "results still uncounted: $(curl -s "http://127.0.0.1:${ports[1]}/healthz")"
after=0
: >"$dir/listed"
while :; do
  curl -s "$proxy/api/results?after=$after&limit=500" >"$dir/page" || fail "list page after $after"
  grep -o '"id":[0-9]*' "$dir/page" | grep -o '[0-9]*' >"$dir/ids"
  [ -s "$dir/ids" ] || break
  cat "$dir/ids" >>"$dir/listed"
  after="$(tail -n1 "$dir/ids")"
done
psql -qtA "$KORVANE_TEST_DB" -c "SELECT id FROM results ORDER BY id" >"$dir/all"
cmp -s "$dir/listed" "$dir/all" || fail "the list pages differ from the stored results: $(diff "$dir/listed" "$dir/all" | head)"
echo "deploy: $(wc -l <"$dir/acked") posts acknowledged and stored once ($failed cut off as an instance died), $(echo "$reads" | wc -l) reads all answered, $(wc -l <"$dir/listed") results listed once"

# The standby back, and the primary gone: reads are answered from the
# standby, posts 503 with Retry-After, the health says the primary is down.
"${as[@]}" "$bin/pg_ctl" -D "$standby" -l "$pgdir/standby.log" -w -t 60 \
  -o "-k $standby/socket -c listen_addresses= -c hot_standby=on" start >/dev/null ||
  fail "the standby did not start again"
replayed() { [ "$(psql -qtA "$standbyDb" -c "SELECT count(*) FROM results")" = "$(wc -l <"$dir/all")" ]; }
until_true replayed || fail "the standby did not catch up"
standby_up() { curl -s "http://127.0.0.1:${ports[1]}/healthz" | grep -q '"name": "replica 1", "up": true'; }
until_true standby_up || fail "instance 2 does not see the standby again"
"${as[@]}" "$bin/pg_ctl" -D "$KORVANE_TEST_PGDATA" -m immediate stop >/dev/null || fail "stopping the primary"
for path in "/api/results?limit=50" "/search?cpu=fake" "$link"; do
  code="$(curl -s -o /dev/null -w '%{http_code}' "$proxy$path")"
  [ "$code" = 200 ] || fail "$path with the primary down answered $code"
done
curl -s -D "$dir/headers" -o /dev/null -H 'Content-Type: application/x-www-form-urlencoded' \
  --data-binary "@$dir/body1" "$proxy/Offline.asp"
grep -q '^HTTP/1.1 503' "$dir/headers" && grep -qi '^Retry-After: 5' "$dir/headers" ||
  fail "a post with the primary down: $(cat "$dir/headers")"
code="$(curl -s -o "$dir/health" -w '%{http_code}' "http://127.0.0.1:${ports[1]}/healthz")"
[ "$code" = 503 ] && grep -q '"status": "down"' "$dir/health" || fail "health with the primary down: $code $(cat "$dir/health")"

kill "$(cat "$dir/nginx.pid")"; rm -f "$dir/nginx.pid"
kill -TERM "${pids[1]}"; wait "${pids[1]}"
pids=()
logs="$(cat "$dir/instance1.log" "$dir/instance2.log")"
echo "$logs" | grep -q ' 127.0.0.1 POST /Offline.asp 303 .* for=127.0.0.7$' ||
  fail "the post's log line does not name the client nginx saw: $logs"
echo "$logs" | grep -q '203.0.113.66' && fail "a client's own X-Forwarded-For was believed: $logs"
echo "$logs" | grep -q ' 127.0.0.7 GET / 200 [0-9]*$' || fail "the direct request's log line: $logs"
for n in 1 2; do grep -q " GET $link 200 " "$dir/instance$n.log" || fail "instance $n did not serve $link"; done
grep -q 'POST /Offline.asp HTTP/1.1" 303' "$dir/nginx-access.log" || fail "nginx's access log"
echo "deploy: two instances behind nginx on a PostgreSQL primary and standby: 1 passed, 0 failed"
