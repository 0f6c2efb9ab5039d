#!/bin/bash
# Runs a command against a PostgreSQL cluster of its own: initdb into a
# temporary folder, a server on a unix socket there (no TCP), a database
# "korvane", KORVANE_TEST_DB set to its connection string and
# KORVANE_TEST_PGDATA to the cluster's folder; the cluster is
# stopped and removed afterwards whatever the command did.
#   with_postgres.sh COMMAND [ARGS...]
# Exits 77 (skipped) when PostgreSQL's server programs are not installed.
set -u
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then echo "PostgreSQL server not installed"; exit 77; fi

dir="$(mktemp -d /tmp/korvane-pg-XXXXXX)"
as=()
# PostgreSQL refuses to run as root: the cluster belongs to an unprivileged user.
if [ "$(id -u)" = 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  chown "$owner" "$dir"
  as=(runuser -u "$owner" --)
fi
stop() {
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 143' TERM INT

"${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U korvane -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
  { cat "$dir/initdb.log"; exit 1; }
"${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
  -o "-k $dir -c listen_addresses= -c max_connections=100" start >/dev/null ||
  { cat "$dir/server.log"; exit 1; }
"${as[@]}" "$bin/createdb" -h "$dir" -U korvane korvane || exit 1

export KORVANE_TEST_DB="postgresql:///korvane?host=$dir&user=korvane"
export KORVANE_TEST_PGDATA="$dir/data"
"$@"
