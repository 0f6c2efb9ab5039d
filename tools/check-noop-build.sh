#!/bin/bash
# A build that settles: right after a build, building again with nothing
# changed must run no step. Fails naming every step that ran and why ninja
# thought it out of date (a step whose declared output is never written runs
# on every build, and so does everything after it).
#   tools/check-noop-build.sh <build folder>
set -eu
BUILD="${1:?usage: check-noop-build.sh <build folder>}"
log="$(cmake --build "$BUILD" -- -d explain 2>&1)" || {
  echo "$log" >&2
  echo "check-noop-build: the second build failed" >&2
  exit 1
}
if grep -q '^ninja: no work to do' <<<"$log"; then
  echo "check-noop-build: second build ran 0 steps"
  exit 0
fi
# "[0/n] Re-checking globbed directories" is CMake's own check, not a step.
steps="$(grep -E '^\[[1-9][0-9]*/[0-9]+\]' <<<"$log" || true)"
echo "check-noop-build: a second build with nothing changed ran $(grep -c . <<<"$steps") steps:" >&2
sed 's/^/  /' <<<"$steps" >&2
echo "why ninja reran them:" >&2
# The causes: outputs missing or older than their inputs (what follows from
# them, "is dirty", and the always-run phony edges are left out).
grep '^ninja explain:' <<<"$log" | grep -v -e 'is dirty$' -e 'of phony edge' |
  sed 's/^ninja explain: /  /' | head -n 40 >&2
exit 1
