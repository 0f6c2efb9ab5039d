#!/bin/bash
# Installs what is missing, checks the formatting, builds everything, checks
# that a second build has nothing left to do, and runs every test under Wine.
#   tools/test.sh [ctest args...]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}"
"$ROOT/tools/install-deps.sh"
"$ROOT/tools/check-format.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
cmake --build "$BUILD"
"$ROOT/tools/check-noop-build.sh" "$BUILD"
# The results server is a Linux program: a host build of its own in the same tree.
cmake -S "$ROOT/server" -B "$BUILD/server-host" -G Ninja
cmake --build "$BUILD/server-host"
"$ROOT/tools/check-noop-build.sh" "$BUILD/server-host"
"$ROOT/tools/check-tidy.sh" "$BUILD/server-host"
# And once more under AddressSanitizer and UndefinedBehaviorSanitizer with
# leak detection (what server/CMakePresets.json's server-asan preset builds).
cmake -S "$ROOT/server" -B "$BUILD/server-asan" -G Ninja "-DKORVANE_SANITIZE=address;undefined"
cmake --build "$BUILD/server-asan"
cd "$BUILD"
# The tests expect the English (United States) user locale unless a test sets its own.
export LC_ALL=C.UTF-8
rc=0
ctest --output-on-failure -j"$(nproc)" "$@" || rc=$?
(cd "$BUILD/server-host" && ctest --output-on-failure -j"$(nproc)" "$@") || rc=$?
(cd "$BUILD/server-asan" && ctest --output-on-failure -j"$(nproc)" "$@") || rc=$?
# The server's parsers fuzzed for a while each, from their seeds (clang, ASan, UBSan).
"$ROOT/tools/fuzz.sh" --seconds 20 || rc=$?
exit $rc
