#!/bin/bash
# Fails when a built PE imports a mingw runtime DLL (everything links statically),
# or when KorvanDD imports DDRAW.dll: it loads DirectDraw at run time, so that it
# still loads, and says there is no DirectDraw, on a machine without it.
set -u
dir="${1:?build dir}"
bad=0; n=0; dd=0
while IFS= read -r f; do
  n=$((n+1))
  imports="$(x86_64-w64-mingw32-objdump -p "$f" | grep -i 'DLL Name:')"
  if grep -iE 'DLL Name: (libstdc\+\+|libgcc|libwinpthread)' <<<"$imports" >/dev/null; then
    echo "dynamic runtime import: $f"; bad=1
  fi
  if [ "$(basename "$f")" = KorvanDD.dll ]; then
    dd=$((dd+1))
    if grep -iE 'DLL Name: ddraw\.dll' <<<"$imports" >/dev/null; then
      echo "KorvanDD imports DDRAW.dll: $f"; bad=1
    fi
  fi
done < <(find "$dir" \( -name '*.exe' -o -name '*.dll' \) -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*')
echo "checked $n binaries ($dd KorvanDD)"
[ $n -gt 0 ] && [ $dd -gt 0 ] && [ $bad -eq 0 ]
