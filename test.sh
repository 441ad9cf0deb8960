#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built for play,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then every
# reader's fuzzer (clang's libFuzzer) replays its corpus and runs briefly.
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
# Every reader's fuzz target, eight side by side: about two minutes in all.
scripts/fuzz.sh 15

echo "== clean tree =="
if [ "$(tree_state)" != "$tree_before" ]; then
  echo "the test run changed the tree:"
  git status --porcelain --untracked-files=all
  exit 1
fi
echo "the tree is as the run found it"
