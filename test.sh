#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for play,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then every
# reader's fuzzer (clang's libFuzzer) replays its corpus and runs briefly.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
jobs="$(nproc)"

run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -DIRONVALE_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

echo "== tests =="
# The benchmarks are built here so that they keep compiling; they are run by hand.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONVALE_BENCH=ON
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DIRONVALE_SANITIZE=ON

echo "== fuzzers =="
# Every reader's fuzz target, eight side by side: about two minutes in all.
scripts/fuzz.sh 15
