#!/bin/bash
# Builds the server's libFuzzer targets (clang, ASan+UBSan) and runs each
# from its seed corpus for a while; stops at the first crash, leak, hang or
# failed property, printing the input kept under build/server-fuzz/found/.
#   tools/fuzz.sh [--seconds N] [--jobs N] [TARGET...]
# N seconds a target (default 60), N targets at a time (default 1; long runs
# under nice). Inputs the fuzzers add go to build/server-fuzz/corpus/TARGET,
# never into the repository's seeds; copy a finding into
# server/fuzz/corpus/TARGET once it is fixed, so it is run again every time.
set -eu
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${KORVANE_BUILD:-$ROOT/build}/server-fuzz"
seconds=60
jobs=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -gt 0 ] || targets=(head_scan session form_body submission number_text text_encoding
                                     name_key export)

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
cmake -S "$ROOT/server" -B "$BUILD" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKORVANE_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=$sanitizers -fno-omit-frame-pointer" >/dev/null
cmake --build "$BUILD" --target korvane_fuzz

# Leaks are looked for at the end of each input as well as at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
run() {
  local t="$1" corpus="$BUILD/corpus/$1" found="$BUILD/found/$1"
  mkdir -p "$corpus" "$found"
  local dict=()
  case "$t" in session|head_scan) dict=(-dict="$ROOT/server/fuzz/http.dict") ;; esac
  # The seeds and the findings kept are read first; new inputs go to the work corpus.
  if "$BUILD/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$found/" "${dict[@]}" \
      "$corpus" "$ROOT/server/fuzz/corpus/$t" >"$BUILD/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t: $(grep -aE '^#[0-9]+.*DONE' "$BUILD/fuzz_$t.log" | tail -1)"
  else
    echo "fuzz_$t FAILED: $(ls -t "$found" | head -1)" >&2
    grep -aE 'ERROR|property failed|SUMMARY|Test unit written' "$BUILD/fuzz_$t.log" >&2 || true
    return 1
  fi
}
rc=0
pids=()
for t in "${targets[@]}"; do
  if [ "$jobs" -gt 1 ]; then
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || rc=1; done
    nice -n 19 bash -c "$(declare -f run); $(declare -p BUILD ROOT seconds); run $t" & pids+=($!)
  else
    run "$t" || rc=1
  fi
done
for p in "${pids[@]}"; do wait "$p" || rc=1; done
exit $rc
