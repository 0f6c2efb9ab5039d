#!/bin/bash
# Benchmarks of korvane-server that print figures, on each store: a load of
# submissions from concurrent clients with every acknowledged one checked,
# a SIGKILL in the middle of a second load with a check after restarting,
# the comparison page's time as the store grows, and on SQLite the browsing
# pages (front page, a CPU's page, a search, a comparison) on a store of
# --browse results (1,000,000; 0 leaves them out). PostgreSQL runs in a
# temporary cluster of its own (server/tests/with_postgres.sh).
#   tools/server-bench.sh [--count N] [--clients N] [--sizes 1000,10000,100000] [--browse N] [--store sqlite|postgres|both]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}/server-host"
count=10000; clients=32; sizes=1000,10000,100000; browse=1000000; stores=both
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count="$2"; shift 2 ;;
    --clients) clients="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --browse) browse="$2"; shift 2 ;;
    --store) stores="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
"$ROOT/tools/install-deps.sh"
cmake -S "$ROOT/server" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target korvane-server server_bench >/dev/null
bench="$BUILD/server_bench"; server="$BUILD/korvane-server"
work="$(mktemp -d /tmp/korvane-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
rc=0
if [ "$stores" != postgres ]; then
  echo "== SQLite (WAL, synchronous=FULL) on $(df --output=source "$work" | tail -n1)"
  "$bench" load --server "$server" --db "$work/load.db" --count "$count" --clients "$clients" || rc=1
  "$bench" page --server "$server" --db "$work/page.db" --sizes "$sizes" || rc=1
  if [ "$browse" != 0 ]; then
    "$bench" browse --server "$server" --db "$work/browse.db" --size "$browse" || rc=1
  fi
fi
if [ "$stores" != sqlite ]; then
  echo "== PostgreSQL (a temporary cluster on a unix socket)"
  # Each run empties the database it is given first.
  "$ROOT/server/tests/with_postgres.sh" bash -c '
    "$1" load --server "$2" --db "$KORVANE_TEST_DB" --count "$3" --clients "$4" &&
    psql -q "$KORVANE_TEST_DB" -c "DROP TABLE names, figure_bins, figures, result_fields, results, schema_version" &&
    "$1" page --server "$2" --db "$KORVANE_TEST_DB" --sizes "$5"' _ \
    "$bench" "$server" "$count" "$clients" "$sizes" || rc=1
fi
exit $rc
