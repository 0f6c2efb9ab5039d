#!/bin/bash
# Screenshots of the splash screen at 96, 120 and 144 DPI (or the DPI values
# given), each in a prefix of its own whose user DPI is set first; no engine
# is registered there, so the program's engine message is answered first.
#   tools/splash-shots.sh BUILD_DIR OUT_DIR [dpi...]
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:?build dir}" && pwd)"; mkdir -p "${2:?out dir}"; out="$(cd "$2" && pwd)"; shift 2
[ $# -gt 0 ] || set -- 96 120 144
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }
for dpi in "$@"; do
  prefix="$build/wineprefix-dpi$dpi"
  run() { "$ROOT/tools/wine-run.sh" --prefix "$prefix" "$@"; }
  run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  run "$build/tools/ui-driver/ui-driver.exe" launch "$(winpath "$build/shell/ui/korvane.exe")" \
    expect-box "Please install and register the KV98 ActiveX object" wait-splash \
    screenshot splash "$(winpath "$out/splash-$dpi.bmp")" close wait-exit 30
  convert "$out/splash-$dpi.bmp" "$out/splash-$dpi.png" && rm -f "$out/splash-$dpi.bmp"
  echo "splash at $dpi DPI: $out/splash-$dpi.png"
done
