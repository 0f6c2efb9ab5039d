#!/bin/bash
# Benchmarks of korvane-server that print figures, on each store: a load of
# submissions from concurrent clients with every acknowledged one checked,
# a SIGKILL in the middle of a second load with a check after restarting,
# the comparison page's time as the store grows, and on SQLite the browsing
# pages (front page, a CPU's page, a search, a comparison) on a store of
# --browse results (1,000,000; 0 leaves them out), and the submission rate
# from --rate-clients clients (64) on kept-alive connections and with a
# connection per request, each alone and beside --slow slow connections
# held open (400). PostgreSQL runs in a temporary cluster of its own
# (server/tests/with_postgres.sh). --modes picks some of load,page,browse,rate
# and like (not run unless named): the browsing store of --like results
# (150,000) and the server with its own defaults, its rankings checked with
# a partial Go, small groups and one address posting 40 pages at once.
# Every other run turns the server's post budget off (--post-rate 0), since
# it posts thousands of pages from one address.
# The browsing pages are timed on one connection and on --rate-clients at
# once, with the server's CPU time per request. KORVANE_BROWSE_DB names a
# SQLite file to keep the browsing store in (filled up to --browse the first
# time, reused after; a million results take some 15 minutes and 6.5 GB).
#   tools/server-bench.sh [--count N] [--clients N] [--sizes 1000,10000,100000] [--browse N] [--like N]
#                         [--rate-clients N] [--slow N] [--modes LIST] [--store sqlite|postgres|both]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}/server-host"
count=10000; clients=32; sizes=1000,10000,100000; browse=1000000; like=150000; stores=both
rateClients=64; slow=400; modes=load,page,browse,rate
while [ $# -gt 0 ]; do
  case "$1" in
    --count) count="$2"; shift 2 ;;
    --clients) clients="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --browse) browse="$2"; shift 2 ;;
    --like) like="$2"; shift 2 ;;
    --store) stores="$2"; shift 2 ;;
    --rate-clients) rateClients="$2"; shift 2 ;;
    --slow) slow="$2"; shift 2 ;;
    --modes) modes="$2"; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
"$ROOT/tools/install-deps.sh"
cmake -S "$ROOT/server" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target korvane-server server_bench >/dev/null
bench="$BUILD/server_bench"; server="$BUILD/korvane-server"
work="$(mktemp -d /tmp/korvane-bench-XXXXXX)"
trap 'rm -rf "$work"' EXIT
wants() { case ",$modes," in *",$1,"*) return 0 ;; esac; return 1; }
# The four rate runs on one store, each on a store that grows through them.
rates() {
  for perRequest in 0 1; do
    for held in 0 "$slow"; do
      "$bench" rate --server "$server" --db "$1" --count "$count" --clients "$rateClients" \
        --per-request "$perRequest" --slow "$held" || return 1
    done
  done
}
echo "(machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start)"
echo "(the server runs without its post budget, --post-rate 0, in every run but like)"
rc=0
if [ "$stores" != postgres ]; then
  echo "== SQLite (WAL, synchronous=FULL) on $(df --output=source "$work" | tail -n1)"
  if wants load; then
    "$bench" load --server "$server" --db "$work/load.db" --count "$count" --clients "$clients" || rc=1
  fi
  if wants page; then "$bench" page --server "$server" --db "$work/page.db" --sizes "$sizes" || rc=1; fi
  if wants browse && [ "$browse" != 0 ]; then
    "$bench" browse --server "$server" --db "${KORVANE_BROWSE_DB:-$work/browse.db}" --size "$browse" \
      --clients "$rateClients" || rc=1
  fi
  if wants rate; then rates "$work/rate.db" || rc=1; fi
  if wants like; then
    "$bench" like --server "$server" --db "${KORVANE_LIKE_DB:-$work/like.db}" --size "$like" || rc=1
  fi
fi
if [ "$stores" != sqlite ]; then
  echo "== PostgreSQL (a temporary cluster on a unix socket)"
  # Each run empties the database it is given first.
  export bench server count clients sizes modes rateClients slow
  export -f wants rates
  "$ROOT/server/tests/with_postgres.sh" bash -c '
    empty() { psql -q "$KORVANE_TEST_DB" -c "DROP TABLE IF EXISTS names, figure_bins, figures, result_fields, results, schema_version"; }
    ok=0
    if wants load; then "$bench" load --server "$server" --db "$KORVANE_TEST_DB" --count "$count" --clients "$clients" || ok=1; empty; fi
    if wants page; then "$bench" page --server "$server" --db "$KORVANE_TEST_DB" --sizes "$sizes" || ok=1; empty; fi
    if wants rate; then rates "$KORVANE_TEST_DB" || ok=1; fi
    exit $ok' || rc=1
fi
exit $rc
