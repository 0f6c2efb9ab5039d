#!/bin/bash
# Runs the KV98 engine's memory and disk tests under Wine and, in the same
# session and interleaved with them, the same quantities natively: sysbench
# memory (read, write), the host memcpy and a wide-load read (sysbench has no
# copy and reads 64 bits at a time; a plain native 64-bit read loop shows what
# that kind of access reaches on one thread), and fio (buffered and direct I/O at the
# engine's block sizes, in the Wine prefix's drive_c, the engine's own file
# system). Engine and references take turns for ROUNDS rounds (default 5) and
# each figure is the median of its rounds, so a busy machine disturbs both
# sides alike. Every round is a new process on both sides: on a virtual machine
# the bandwidth a process reaches depends on the physical pages it is given
# (the same native read kernel gave 6300 to 8600 MiB/s over fresh buffers), so
# one round of each proves little. Prints both figures and their ratio in MiB/s.
#   tools/engine-bench.sh [BUILD_DIR]      (default: build; ROUNDS=n in the environment)
# The build must hold KV98.dll and engine-bench.exe (ninja -C BUILD_DIR).
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(dirname "$HERE")"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
ROUNDS="${ROUNDS:-5}"
PREFIX="$BUILD/wineprefix"
EXE="$BUILD/tools/engine-bench/engine-bench.exe"
DLL="$BUILD/engine/KV98.dll"
for f in "$EXE" "$DLL"; do
  [ -f "$f" ] || { echo "engine-bench: missing $f (build first: ninja -C $BUILD)" >&2; exit 1; }
done
for tool in sysbench fio cc; do
  command -v "$tool" >/dev/null || { echo "engine-bench: $tool not installed" >&2; exit 1; }
done

work="$(mktemp -d)"
fiodir="$PREFIX/drive_c/engine-bench-fio"
trap 'rm -rf "$work" "$fiodir"' EXIT
touch "$work/rounds.txt"

keep() {  # keep KEY VALUE: one round's figure; a round that gave none is left out
  if [ -n "${2:-}" ]; then echo "$1 $2" >>"$work/rounds.txt"; else echo "engine-bench: no $1 this round" >&2; fi
}
median() {  # the median of KEY's rounds; empty when no round gave one
  awk -v k="$1" '$1 == k { print $2 }' "$work/rounds.txt" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR == 0) exit; else if (NR % 2) print v[(NR + 1) / 2];
                              else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
from() { awk -v k="$1" '$1 == k { print $2; exit }' "$2"; }

engine() {  # engine memory|disk -> its key/value lines in $work/engine-$1.txt
  "$HERE/wine-run.sh" --prefix "$PREFIX" "$EXE" "$1" 'C:\' | tr -d '\r' >"$work/engine-$1.txt"
}
sysbench_mem() {
  # One thread walking a 256 MiB block, as the engine does; a 1 MiB block
  # would stay in the cache.
  sysbench memory --threads=1 --memory-block-size=256M --memory-total-size=20G \
    --memory-oper="$1" run | sed -n 's/.*(\([0-9.]*\) MiB\/sec).*/\1/p'
}
fio_mib() {  # fio_mib FIELD args...: terse v3 field 7 = read, 48 = write bandwidth (KiB/s)
  local field="$1"; shift
  fio --name=ref --directory="$fiodir" --ioengine=psync --numjobs=1 \
    --output-format=terse --terse-version=3 "$@" 2>/dev/null |
    awk -F';' -v f="$field" '{ printf "%.1f\n", $f / 1024 }'
}

"$HERE/wine-regsvr.sh" --prefix "$PREFIX" "$DLL"
cc -O2 -o "$work/native_memory" "$HERE/engine-bench/native_memory.c"
mkdir -p "$fiodir"

for round in $(seq 1 "$ROUNDS"); do
  echo "round $round of $ROUNDS" >&2
  engine memory
  for k in memory.read memory.write memory.copy memory.access; do
    keep "$k" "$(from "$k" "$work/engine-memory.txt")"
  done
  keep ref.read "$(sysbench_mem read)"
  keep ref.write "$(sysbench_mem write)"
  "$work/native_memory" >"$work/native.txt"
  keep ref.copy "$(from copy "$work/native.txt")"
  keep ref.wide_read "$(from wide_read "$work/native.txt")"
  keep ref.plain_read "$(from plain_read "$work/native.txt")"

  engine disk
  for k in disk.cached.read disk.uncached.read disk.uncached.detail.13 disk.uncached.detail.9; do
    keep "$k" "$(from "$k" "$work/engine-disk.txt")"
  done
  rm -f "$fiodir"/*
  keep ref.direct_write "$(fio_mib 48 --rw=write --bs=64k --size=128M --direct=1)"
  keep ref.direct_read "$(fio_mib 7 --rw=read --bs=64k --size=128M --direct=1)"
  keep ref.direct_read_1m "$(fio_mib 7 --rw=read --bs=1M --size=128M --direct=1)"
  rm -f "$fiodir"/*
  # Buffered re-read of an 8 MiB file in the page cache (the engine's cached
  # test: 128 blocks of 64 KiB); invalidate=0 keeps the cache.
  fio_mib 48 --rw=write --bs=64k --size=8M --direct=0 >/dev/null
  keep ref.cached_read "$(fio_mib 7 --rw=read --bs=64k --size=8M --direct=0 --invalidate=0 \
    --loops=200)"
done

echo "== last engine run (MiB/s; details as the engine describes them)"
cat "$work/engine-memory.txt" "$work/engine-disk.txt"

row() {  # name engine reference aim(fraction, 0 = none)
  if [ -z "$2" ] || [ -z "$3" ]; then printf "%-40s %9s %9s %6s  missing\n" "$1" "${2:--}" "${3:--}" -; return; fi
  awk -v n="$1" -v e="$2" -v r="$3" -v aim="$4" 'BEGIN {
    ratio = (r > 0) ? e / r : 0
    verdict = ""
    if (aim > 0) verdict = (ratio >= 1 - aim && ratio <= 1 + aim) ? "within " aim * 100 "%" : "outside " aim * 100 "%"
    printf "%-40s %9.1f %9.1f %6.2f  %s\n", n, e, r, ratio, verdict }'
}
echo
echo "== engine under Wine / native reference, median of $ROUNDS rounds (MiB/s)"
printf "%-40s %9s %9s %6s\n" quantity engine reference ratio
row "memory read / sysbench read (64-bit)" "$(median memory.read)" "$(median ref.read)" 0.10
row "memory read / native wide-load read" "$(median memory.read)" "$(median ref.wide_read)" 0.10
row "sysbench read / native 64-bit read loop" "$(median ref.read)" "$(median ref.plain_read)" 0
row "memory write / sysbench write" "$(median memory.write)" "$(median ref.write)" 0
row "memory copy / native memcpy (rd+wr)" "$(median memory.copy)" "$(median ref.copy)" 0.10
row "disk cached 64 KiB / fio buffered" "$(median disk.cached.read)" "$(median ref.cached_read)" 0
row "disk uncached 64 KiB / fio direct" "$(median disk.uncached.read)" "$(median ref.direct_read)" 0.15
row "disk uncached write / fio direct" "$(median disk.uncached.detail.13)" "$(median ref.direct_write)" 0
row "disk uncached 1 MiB / fio direct 1 MiB" "$(median disk.uncached.detail.9)" \
  "$(median ref.direct_read_1m)" 0
