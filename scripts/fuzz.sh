#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, then, eight targets side by
# side, replays each one's saved corpus and the project's real files for it
# (written by the target itself) and fuzzes it briefly. Any box, crash or
# broken property fails the stage; what the fuzzer found is kept in the log.
# Usage: scripts/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
parallel=8
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIRONVALE_TESTS=OFF -DIRONVALE_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$parallel"

logs="$(mktemp -d)"
root="$(pwd)"
fuzz_one() {
  local target="$1" seconds="$2" logs="$3" root="$4"
  local fuzzer="$root/build-fuzz/tests/fuzz/${target}_fuzz"
  local work="$logs/$target"
  mkdir -p "$work/new" "$work/seeds" "$work/run"
  local corpora=("$work/seeds")
  if [ -d "$root/tests/fuzz/corpus/$target" ]; then
    corpora+=("$root/tests/fuzz/corpus/$target")
  fi
  # The pictures the build's demo tools draw, and the shell's own tables.
  case "$target" in
    lbm) corpora+=("$root/build-fuzz/gamedata/pics") ;;
    string_table) cp "$root/gamedata/resources/strings.txt" "$work/seeds/" ;;
    accelerator) cp "$root/gamedata/resources/accelerators.txt" "$work/seeds/" ;;
    menu) cp "$root/gamedata/resources/menus.txt" "$work/seeds/" ;;
    wav) corpora+=("$root/build-fuzz/gamedata/sound") ;;
  esac
  # The fuzzer runs in a scratch folder of its own, so that what the readers
  # write into the current folder (the formula log) stays out of the source
  # tree; new inputs go to a scratch folder too, the saved corpus stays as committed.
  cd "$work/run"
  if IRONVALE_FUZZ_SEEDS="$work/seeds" "$fuzzer" -runs=0 "$work/seeds" >"$work/log" 2>&1 &&
     "$fuzzer" -runs=0 "${corpora[@]}" >>"$work/log" 2>&1 &&
     "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$work/" \
       "$work/new" "${corpora[@]}" >>"$work/log" 2>&1; then
    echo "${target}_fuzz: corpus replayed, fuzzed for ${seconds} s"
  else
    tail -n 60 "$work/log"
    echo "fuzzer ${target}_fuzz failed (inputs and log in $work)"
    return 1
  fi
}
export -f fuzz_one
if xargs -P "$parallel" -I{} bash -c 'fuzz_one "$@"' _ {} "$seconds" "$logs" "$root" <build-fuzz/tests/fuzz/targets.txt; then
  rm -rf "$logs"
else
  exit 1
fi
