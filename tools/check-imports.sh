#!/bin/bash
# Fails when a built PE imports a mingw runtime DLL (everything links statically).
set -u
dir="${1:?build dir}"
bad=0; n=0
while IFS= read -r f; do
  n=$((n+1))
  if x86_64-w64-mingw32-objdump -p "$f" | grep -iE 'DLL Name: (libstdc\+\+|libgcc|libwinpthread)' >/dev/null; then
    echo "dynamic runtime import: $f"; bad=1
  fi
done < <(find "$dir" \( -name '*.exe' -o -name '*.dll' \) -not -path '*/wineprefix/*' -not -path '*/CMakeFiles/*')
echo "checked $n binaries"
[ $n -gt 0 ] && [ $bad -eq 0 ]
