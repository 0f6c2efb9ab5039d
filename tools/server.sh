#!/bin/bash
# Builds korvane-server and starts it on 127.0.0.1 with its SQLite file beside
# the program; it prints the address it serves and stops on Ctrl+C or SIGTERM.
#   tools/server.sh [korvane-server flags...]   e.g. --listen 127.0.0.1:9000
#                                               or  --db postgresql://...
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}/server-host"
"$ROOT/tools/install-deps.sh"
cmake -S "$ROOT/server" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target korvane-server
exec "$BUILD/korvane-server" --listen 127.0.0.1:8098 "$@"
