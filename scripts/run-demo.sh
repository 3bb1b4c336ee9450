#!/usr/bin/env bash
# Builds the terminal and opens it on the built-in simulated board.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zem-terminal-demo
exec build/zem-terminal-demo
