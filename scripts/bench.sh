#!/usr/bin/env bash
# Builds the terminal in release mode and runs every benchmark; prints a table.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build build-release -j"$(nproc)" --target zem-bench zem-board-sim
exec build-release/bench/zem-bench "$@"
