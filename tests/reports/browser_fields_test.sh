#!/bin/bash
# Writes a results page with hostile texts under Wine, lets headless Chromium
# parse it, and checks that the parsed form fields and table cells hold
# exactly the stored texts and that nothing of those texts became markup.
#   browser_fields_test.sh SAMPLE_EXE PREFIX CHROMIUM PYTHON
# Exits 77 (skipped) when Chromium or Python is not installed.
set -u
sample="$1"; prefix="$2"; chromium="${3:-}"; python="${4:-}"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
TOOLS="$HERE/../../tools"

if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then echo "chromium not installed"; exit 77; fi
if [ -z "$python" ] || [ ! -x "$python" ]; then echo "python3 not installed"; exit 77; fi

name="korvane-browser-$$"
work="$prefix/drive_c/$name"
profile="$(mktemp -d)"
cleanup() { rm -rf "$work" "$profile"; }
trap cleanup EXIT
mkdir -p "$work"

"$TOOLS/wine-run.sh" --prefix "$prefix" "$sample" "C:\\$name\\Korvane Results.html" \
  "C:\\$name\\expected.txt" || { echo "sample program failed"; exit 1; }
[ -s "$work/Korvane Results.html" ] || { echo "no page written"; exit 1; }

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync "--user-data-dir=$profile")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
timeout 120 "$chromium" "${flags[@]}" --dump-dom "file://$work/Korvane Results.html" \
  >"$work/dom.html" 2>"$work/chromium.log"
rc=$?
if [ $rc -ne 0 ] || [ ! -s "$work/dom.html" ]; then
  echo "chromium failed ($rc):"; cat "$work/chromium.log"; exit 1
fi

"$python" - "$work/dom.html" "$work/expected.txt" <<'PY'
import sys
from html.parser import HTMLParser

dom_path, expected_path = sys.argv[1], sys.argv[2]

class Dom(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.inputs = []        # (name, value) in document order
        self.cells = []         # (class, text) of every td
        self.tags = []          # every start tag
        self.title = ""
        self._cell = None
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        a = dict(attrs)
        if tag == "input" and a.get("type", "").lower() == "hidden":
            self.inputs.append((a.get("name"), a.get("value")))
        if tag in ("td", "tr", "th"):
            self._close_cell()
        if tag == "td":
            self._cell = [a.get("class", ""), ""]
        if tag == "title":
            self._in_title = True

    def handle_endtag(self, tag):
        if tag in ("td", "tr", "table"):
            self._close_cell()
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._cell is not None:
            self._cell[1] += data
        if self._in_title:
            self.title += data

    def _close_cell(self):
        if self._cell is not None:
            self.cells.append(tuple(self._cell))
            self._cell = None

dom = Dom()
with open(dom_path, encoding="utf-8") as f:
    dom.feed(f.read())
dom.close()

expected = []
with open(expected_path, encoding="utf-8") as f:
    for line in f.read().split("\n"):
        if line:
            name, _, value = line.partition("\t")
            expected.append((name, value))

# Table cells: label cell (class attr) followed by its data cell.
cells = {}
for (c1, t1), (c2, t2) in zip(dom.cells, dom.cells[1:]):
    if c1 == "attr" and c2 == "data":
        cells[t1] = t2.rstrip("\n")

failures = []
wanted = {}
for name, value in expected:
    if name.startswith("cell:"):
        label = name[5:]
        got = cells.get(label)
        if got != value:
            failures.append(f"cell {label!r}: got {got!r}, want {value!r}")
    else:
        wanted.setdefault(name, []).append(value)
for name, values in wanted.items():
    got = [v for n, v in dom.inputs if n == name]
    if got != values:
        failures.append(f"field {name}: got {got!r}, want {values!r}")

if any(n == "injected" for n, _ in dom.inputs):
    failures.append("a stored text became an INPUT element")
for tag in ("script", "b", "i"):
    if tag in dom.tags:
        failures.append(f"a stored text became a <{tag}> element")
if dom.title != "Korvane Test Results":
    failures.append(f"title changed to {dom.title!r}")

print(f"{len(dom.inputs)} hidden fields, {len(expected)} checks")
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
PY
