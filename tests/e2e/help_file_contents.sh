#!/bin/bash
# The compiled help holds every source, a contents tree and a keyword index
# (chmcmd writes their binary forms), and no link of the pages, the contents
# or the index leads to a page that is not there.
#   help_file_contents.sh HELP_SOURCES Kv98.chm
set -u
src="$1"; chm="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }
list="$(chmls -n list "$chm")" || fail "chmls cannot read $chm"
for f in "$src"/*.html "$src"/*.txt "$src"/*.hhc "$src"/*.hhk; do
  grep -qx "/$(basename "$f")" <<<"$list" || fail "$(basename "$f") is not in the help file"
done
for f in '/#TOCIDX' '/$WWKeywordLinks/BTree'; do
  grep -qxF "$f" <<<"$list" || fail "no $f: the help file has no binary contents or index"
done
pages="$(cd "$src" && ls *.html)"
# Every target of the contents and the index, and every link of the pages.
for f in "$src"/toc.hhc "$src"/index.hhk; do
  grep -o 'name="Local" value="[^"]*"' "$f" | sed 's/.*value="//; s/"$//'
done | sort -u | while read -r page; do
  grep -qxF "$page" <<<"$pages" || fail "contents or index leads to missing $page"
done || exit 1
for f in "$src"/*.html; do
  grep -o 'href="[^"#]*' "$f" | sed 's/^href="//' | while read -r page; do
    grep -qxF "$page" <<<"$pages" || fail "$(basename "$f") links to missing $page"
  done || exit 1
done
# Every page has a place in the contents.
for page in $pages; do
  grep -qF "value=\"$page\"" "$src/toc.hhc" || fail "$page is not in the contents"
done
echo "help: $(wc -w <<<"$pages") pages, all in the contents, every link resolves"
