#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for play,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then the file
# readers' fuzzers (clang's libFuzzer) replay their saved corpora and run briefly.
# clang-tidy checks the files changed on the branch (scripts/tidy_changed.sh),
# and the run must leave the tree as it found it. JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
jobs="${JOBS:-$(nproc)}"

# A test run leaves the tree as it found it: the same status and the same changes.
tree_state() {
  git status --porcelain --untracked-files=all
  git diff HEAD --binary | sha256sum
}
tree_before="$(tree_state)"

run_suite() {
  local dir="$1"; shift
  cmake -S . -B "$dir" -DIRONVALE_TESTS=ON "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

echo "== tests =="
# The benchmarks are built here so that they keep compiling; they are run by hand.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONVALE_BENCH=ON
echo "== clang-tidy on the changed files =="
scripts/tidy_changed.sh build "$jobs"
echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DIRONVALE_SANITIZE=ON

echo "== fuzzers =="
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIRONVALE_TESTS=OFF -DIRONVALE_FUZZ=ON >/dev/null
fuzz_targets=(lbm pcx settings string_table accelerator flags command_line)
cmake --build build-fuzz -j"$jobs" --target "${fuzz_targets[@]/%/_fuzz}"
for target in "${fuzz_targets[@]}"; do
  fuzzer="build-fuzz/tests/fuzz/${target}_fuzz"
  corpus="tests/fuzz/corpus/${target}"
  # New inputs go to a scratch folder; the saved corpus stays as committed.
  scratch="$(mktemp -d)"
  if ! "$fuzzer" -runs=0 "$corpus" >"$scratch/log" 2>&1 ||
     ! "$fuzzer" -max_total_time=3 -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$scratch/" \
       "$scratch" "$corpus" >>"$scratch/log" 2>&1; then
    tail -n 60 "$scratch/log"
    echo "fuzzer ${target}_fuzz failed"
    exit 1
  fi
  echo "${target}_fuzz: corpus replayed, fuzzed for 3 s"
  rm -rf "$scratch"
done

echo "== clean tree =="
if [ "$(tree_state)" != "$tree_before" ]; then
  echo "the test run changed the tree:"
  git status --porcelain --untracked-files=all
  exit 1
fi
echo "the tree is as the run found it"
