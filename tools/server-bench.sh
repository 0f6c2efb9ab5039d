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
# (server/tests/with_postgres.sh). --modes picks some of load,page,browse,rate,scale
# and like (not run unless named): the browsing store of --like results
# (150,000) and the server with its own defaults, its rankings checked with
# a partial Go, small groups and one address posting 40 pages at once.
# Every other run turns the server's post budget off (--post-rate 0), since
# it posts thousands of pages from one address.
# The browsing pages are timed on one connection and on --rate-clients at
# once, with the server's CPU time per request. KORVANE_BROWSE_DB names a
# SQLite file to keep the browsing store in (filled up to --browse the first
# time, reused after; a million results take some 15 minutes and 6.5 GB).
# scale: several instances on one store (server_bench scale; --scale-parts picks
# some of lists,beside,bins,two,budget,lag,crash, on SQLite only bins), --scale-count
# posts a run (5000), every instance started with --instance-flags (e.g.
# "--db-connections 20").
#   tools/server-bench.sh [--count N] [--clients N] [--sizes 1000,10000,100000] [--browse N] [--like N]
#                         [--rate-clients N] [--slow N] [--modes LIST] [--store sqlite|postgres|both]
#                         [--scale-parts LIST] [--scale-count N] [--instance-flags "FLAGS"]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}/server-host"
count=10000; clients=32; sizes=1000,10000,100000; browse=1000000; like=150000; stores=both
rateClients=64; slow=400; modes=load,page,browse,rate
scaleParts=lists,beside,bins,two,budget,lag,crash; scaleCount=5000; instanceFlags=""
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
    --scale-parts) scaleParts="$2"; shift 2 ;;
    --scale-count) scaleCount="$2"; shift 2 ;;
    --instance-flags) instanceFlags="$2"; shift 2 ;;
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
# server_bench scale with the instances' flags, each word one --server-flag.
scale() {
  local db="$1" parts="$2" restart="${3:-}" flags=()
  for f in $instanceFlags; do flags+=(--server-flag "$f"); done
  "$bench" scale --server "$server" --db "$db" --count "$scaleCount" --clients "$rateClients" \
    --parts "$parts" --restart "$restart" "${flags[@]}"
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
  # SQLite serves one instance: of the scale runs only the shared bins apply.
  if wants scale && [ ",$scaleParts," != "${scaleParts/bins/}" ]; then
    scale "$work/scale.db" bins || rc=1
  fi
fi
if [ "$stores" != sqlite ]; then
  echo "== PostgreSQL (a temporary cluster on a unix socket)"
  # Each run empties the database it is given first.
  export bench server count clients sizes modes rateClients slow scaleParts scaleCount instanceFlags
  export -f wants rates scale
  "$ROOT/server/tests/with_postgres.sh" bash -c '
    empty() { psql -q "$KORVANE_TEST_DB" -c "DROP TABLE IF EXISTS store_state, names, figure_bins, figures, result_fields, results, schema_version"; }
    ok=0
    if wants load; then "$bench" load --server "$server" --db "$KORVANE_TEST_DB" --count "$count" --clients "$clients" || ok=1; empty; fi
    if wants page; then "$bench" page --server "$server" --db "$KORVANE_TEST_DB" --sizes "$sizes" || ok=1; empty; fi
    if wants rate; then rates "$KORVANE_TEST_DB" || ok=1; empty; fi
    if wants scale; then
      # A crash-mode restart: an immediate stop, then crash recovery at the start.
      as=""; [ "$(id -u)" = 0 ] && as="runuser -u $(stat -c %U "$KORVANE_TEST_PGDATA") --"
      pgctl="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n1)/pg_ctl"
      restart="$as $pgctl -D $KORVANE_TEST_PGDATA -l $KORVANE_TEST_PGDATA/../restart.log -m immediate -w restart >/dev/null"
      scale "$KORVANE_TEST_DB" "$scaleParts" "$restart" || ok=1
    fi
    exit $ok' || rc=1
fi
exit $rc
