#!/bin/bash
# The shipped nginx configuration (server/deploy/korvane-nginx.conf) in front
# of two korvane-server instances on one PostgreSQL cluster: a page posted
# through nginx is read back from each instance; the instances log the
# client's address that nginx saw, never one the client made up; nginx's own
# limits answer for it. Run through with_postgres.sh (KORVANE_TEST_DB).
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
cleanup() {
  [ -f "$dir/nginx.pid" ] && kill "$(cat "$dir/nginx.pid")" 2>/dev/null
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$dir"/*.out "$dir/error.log"; do [ -f "$f" ] && { echo "== $f" >&2; cat "$f" >&2; }; done; exit 1; }

# Two instances on the same database, each on a free port, trusting the proxy.
ports=()
for n in 1 2; do
  "$server" --listen 127.0.0.1:0 --db "$KORVANE_TEST_DB" --trusted-proxy 127.0.0.1 \
    --access-log "$dir/instance$n.log" >"$dir/instance$n.out" 2>&1 &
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

# Straight to an instance, not from the proxy: its X-Forwarded-For is not believed.
curl -s --interface 127.0.0.7 -o /dev/null -H 'X-Forwarded-For: 203.0.113.66' \
  "http://127.0.0.1:${ports[0]}/"
# nginx's own limits: a form over 1 MiB is refused before an instance sees it.
head -c 2000000 /dev/zero | tr '\0' a >"$dir/big"
code="$(curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/x-www-form-urlencoded' \
  --data-binary "@$dir/big" "$proxy/Offline.asp")"
[ "$code" = 413 ] || fail "a 2 MB form through nginx answered $code"

kill "$(cat "$dir/nginx.pid")"; rm -f "$dir/nginx.pid"
for p in "${pids[@]}"; do kill -TERM "$p"; wait "$p"; done
pids=()
logs="$(cat "$dir/instance1.log" "$dir/instance2.log")"
echo "$logs" | grep -q ' 127.0.0.1 POST /Offline.asp 303 .* for=127.0.0.7$' ||
  fail "the post's log line does not name the client nginx saw: $logs"
echo "$logs" | grep -q '203.0.113.66' && fail "a client's own X-Forwarded-For was believed: $logs"
echo "$logs" | grep -q ' 127.0.0.7 GET / 200 [0-9]*$' || fail "the direct request's log line: $logs"
for n in 1 2; do grep -q " GET $link 200 " "$dir/instance$n.log" || fail "instance $n did not serve $link"; done
grep -q 'POST /Offline.asp HTTP/1.1" 303' "$dir/nginx-access.log" || fail "nginx's access log"
echo "deploy: two instances behind nginx on one PostgreSQL: 1 passed, 0 failed"
