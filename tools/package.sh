#!/bin/bash
# Builds the Windows setup, Korvane-<version>-setup.exe: the deliverables
# optimised (RelWithDebInfo, -O2), stripped copies in build/package/files with
# their debug information in build/package/symbols/<file>.debug, and the NSIS
# installer made from them. Prints the sizes before and after stripping.
#   tools/package.sh          (KORVANE_BUILD overrides the build folder)
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}"
"$ROOT/tools/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD/CMakeCache.txt")"
case "${type:-RelWithDebInfo}" in
  RelWithDebInfo | Release) ;;
  *) echo "package.sh: $BUILD is a $type build; a setup takes an optimised one" \
       "(RelWithDebInfo or Release)" >&2; exit 1 ;;
esac
cmake --build "$BUILD" --target korvane_setup

pkg="$BUILD/package"
size() { stat -c %s "$1"; }
printf '%-14s %12s %12s\n' file built packaged
for f in "$pkg"/files/*; do
  name="$(basename "$f")"
  built="$(find "$BUILD/shell" "$BUILD/engine" "$BUILD/d3dtest" "$BUILD/gltest" -maxdepth 2 \
    -name "$name" -not -path '*/CMakeFiles/*' 2>/dev/null | head -n1)"
  printf '%-14s %12s %12s\n' "$name" "${built:+$(size "$built")}" "$(size "$f")"
done
setup="$(ls "$pkg"/Korvane-*-setup.exe)"
echo "setup: $setup ($(size "$setup") bytes)"
echo "debug information: $pkg/symbols"
