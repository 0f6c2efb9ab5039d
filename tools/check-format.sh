#!/bin/bash
# Checks every C/C++ source of the project against the root .clang-format and
# names the files that differ (with the first differences). Build trees and
# node_modules are not the project's sources.
#   tools/check-format.sh            check; exit 1 when a file differs
#   tools/check-format.sh --fix      rewrite the files that differ
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
command -v "$CLANG_FORMAT" >/dev/null || { echo "check-format: $CLANG_FORMAT not found" >&2; exit 2; }

list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    # Tracked files and new ones not yet committed (but not ignored ones).
    git ls-files --cached --others --exclude-standard -- \
      '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.inl'
  else
    find . -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \
      -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.inl' \) -printf '%P\n'
  fi | grep -Ev '(^|/)(build[^/]*|node_modules|\.git)/' | sort -u
}

mapfile -t files < <(list_sources)
[ "${1:-}" = "--fix" ] && { [ ${#files[@]} -eq 0 ] || "$CLANG_FORMAT" -i "${files[@]}"; exit 0; }

# One clang-format per batch of files, batches in parallel; its diagnostics
# name each file that differs.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -r -n 32 -P "$(nproc)" "$CLANG_FORMAT" --dry-run --Werror 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
for f in "${bad[@]}"; do
  "$CLANG_FORMAT" "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - | head -n 20 >&2 || true
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: ${#bad[@]} of ${#files[@]} files differ from .clang-format:" >&2
  printf '  %s\n' "${bad[@]}" >&2
  echo "fix with: tools/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
