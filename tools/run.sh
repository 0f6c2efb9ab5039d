#!/bin/bash
# Builds korvane, registers the COM servers it uses in the build's Wine
# prefix and runs it. With a display the window opens for the user; without
# one, the UI driver runs one Go with the default selection under Xvfb,
# prints the report, names the results page and saves a screenshot.
#   tools/run.sh            (KORVANE_BUILD overrides the build folder)
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}"
PREFIX="$BUILD/wineprefix"
"$ROOT/tools/install-deps.sh"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
cmake --build "$BUILD"

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

# The program's own servers, wherever the build put them: the engine and the
# two test modules (not the end-to-end tests' fake engine, nor the setup's
# stripped copies under package/: the build's own files are registered).
servers=()
for name in KV98.dll KorvanDD.dll KorvanGL.dll; do
  while IFS= read -r dll; do servers+=("$dll"); done < <(
    find "$BUILD" -name "$name" -not -path '*/wineprefix*' -not -path '*/CMakeFiles/*' \
      -not -path '*/tests/*' -not -path '*/package/*')
done
for dll in "${servers[@]}"; do
  echo "registering $dll"
  "$ROOT/tools/wine-regsvr.sh" --prefix "$PREFIX" "$dll" ||
    echo "run.sh: registering $(basename "$dll") failed" >&2
done
[ ${#servers[@]} -gt 0 ] || echo "run.sh: no COM server built; korvane will ask for the engine" >&2

korvane="$BUILD/shell/ui/korvane.exe"
if [ -n "${DISPLAY:-}" ]; then
  exec "$ROOT/tools/wine-run.sh" --prefix "$PREFIX" "$korvane"
fi

# No display: one Go through the UI driver on a private Xvfb. Nobody is at
# the machine to close the device score test's messages (on Wine there is no
# null device, so every run shows one): the driver answers them and prints them.
out="$BUILD/run"
mkdir -p "$out"
rm -f "$out/report.txt" "$out/korvane.bmp" "$out/korvane.png"
userdir="$(find "$PREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
set +e
"$ROOT/tools/wine-run.sh" --prefix "$PREFIX" "$BUILD/tools/ui-driver/ui-driver.exe" \
  launch "$(winpath "$korvane")" wait-splash-gone status-log "$(winpath "$out/status.txt")" \
  answer-caption "Direct3D Workload - Test In Progress / PLEASE WAIT" \
  go wait-done 3600 report "$(winpath "$out/report.txt")" \
  screenshot main "$(winpath "$out/korvane.bmp")" close wait-exit
rc=$?
set -e
if [ -f "$out/report.txt" ]; then
  echo "---- report ----"
  tr -d '\r' <"$out/report.txt"
  echo
  echo "----------------"
fi
page="$(find "$userdir" -maxdepth 2 -iname 'Korvane Results.html' 2>/dev/null | head -n1)"
if [ -n "$page" ]; then echo "results page: $page"; else echo "results page: not written" >&2; fi
if [ -f "$out/korvane.bmp" ]; then
  convert "$out/korvane.bmp" "$out/korvane.png" && echo "screenshot: $out/korvane.png"
fi
exit $rc
