#!/usr/bin/env bash
# Builds the demo and saves a picture of its window, after one "Mind KIOLVAS"
# on the simulated board, to docs/zem-terminal.png. It runs on a virtual X
# display (xvfb-run), so it needs no desktop; the demo saves the picture
# itself (ZEM_DEMO_SCREENSHOT) and ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh xvfb xauth
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target zem-terminal-demo
mkdir -p docs
output="$PWD/docs/zem-terminal.png"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  env QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 ZEM_DEMO_SCREENSHOT="$output" build/zem-terminal-demo
echo "Saved $output"
