#!/bin/bash
# Runs the root .clang-tidy's checks on korvane-server's sources (server/src),
# with the compile commands of a host build of the server (made when missing);
# names every finding and exits 1 when there is one.
#   tools/check-tidy.sh [BUILD]      BUILD: the server's build tree (build/server-host)
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-${KORVANE_BUILD:-$ROOT/build}/server-host}"
command -v run-clang-tidy >/dev/null || { echo "check-tidy: run-clang-tidy not found (clang-tidy)" >&2; exit 2; }
[ -f "$BUILD/compile_commands.json" ] || cmake -S "$ROOT/server" -B "$BUILD" -G Ninja >/dev/null
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# Each source once; headers of server/src are checked where they are included.
rc=0
run-clang-tidy -quiet -p "$BUILD" -j "$(nproc)" "$ROOT/server/src/" >"$log" 2>&1 || rc=$?
findings="$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error):' | sort -u || true)"
if [ -n "$findings" ] || [ $rc -ne 0 ]; then
  [ -n "$findings" ] && echo "$findings" || sed 's/\x1b\[[0-9;]*m//g' "$log" | tail -20
  echo "check-tidy: $(printf '%s\n' "$findings" | grep -c . || true) findings in server/src" >&2
  exit 1
fi
echo "check-tidy: server/src is clean of the .clang-tidy checks"
