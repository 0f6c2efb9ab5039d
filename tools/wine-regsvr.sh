#!/bin/bash
# Registers (or with -u unregisters) an in-process COM server in a prefix.
#   wine-regsvr.sh --prefix DIR [-u] module.dll
set -u
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[ "${1:-}" = "--prefix" ] || { echo "usage: wine-regsvr.sh --prefix DIR [-u] module.dll" >&2; exit 2; }
prefix="$2"; shift 2
flag=""
if [ "${1:-}" = "-u" ]; then flag="/u"; shift; fi
dll="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
winpath="Z:$(echo "$dll" | tr / '\\')"
exec "$HERE/wine-run.sh" --prefix "$prefix" regsvr32 /s $flag "$winpath"
