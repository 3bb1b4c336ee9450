#!/usr/bin/env bash
# The sanitizer suite: builds the terminal, the simulated board and every test
# with clang 14 under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ (warnings are errors), and runs
# every test through CTest. Any finding fails its test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh clang-14 libclang-rt-14-dev

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-asan -j"$(nproc)"

# Leaks are findings too: a test program (or a zem-board-sim that a test
# runs) that leaks ends with a failing exit code.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
QT_QPA_PLATFORM=offscreen ctest --output-on-failure
