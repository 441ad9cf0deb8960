#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game on the bundled demo data.
# JOBS caps the parallel jobs of the build.
set -euo pipefail
cd "$(dirname "$0")"

scripts/deps.sh
jobs="${JOBS:-$(nproc)}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRONVALE_TESTS=OFF >/dev/null
cmake --build build -j"$jobs" --target ironvale demo_art demo_media

# The game runs in its data folder in the build tree: the bundled text data
# with the pictures the build wrote beside it.
cd build/gamedata
exec ../shell/ironvale "$@"
