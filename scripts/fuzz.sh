#!/usr/bin/env bash
# Builds the fuzz targets in fuzz/ with clang's libFuzzer and the address and
# undefined-behaviour checks, and runs each for a while (30 seconds unless
# given: scripts/fuzz.sh 300). Each run starts from the committed corpus in
# fuzz/corpus/<target>/, which it only reads; what it finds on the way goes
# to a scratch folder that is removed afterwards. Exits non-zero when any
# target finds an input that breaks one of its checks, and says where that
# input was saved.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
targets=(fuzz_cleaning fuzz_listfile fuzz_numbers fuzz_query_reply fuzz_row)
# The pieces each target's inputs are made of (fuzz/dictionaries/).
declare -A dictionary=([fuzz_cleaning]=numbers [fuzz_listfile]=listfile [fuzz_numbers]=numbers
                       [fuzz_query_reply]=numbers [fuzz_row]=row)

scripts/setup.sh clang-14 libclang-rt-14-dev
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DZEM_BUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target zem-fuzzers

# Scratch space in memory when there is some: the list file target writes a
# file for every input, and a disk's sync makes that slow.
scratch_parent="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch_parent=/dev/shm
fi
scratch="$(mktemp -d "$scratch_parent/zem-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

findings="$PWD/build-fuzz/findings"
failed=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target" "$findings/$target"
  log="$findings/$target/last-run.log"
  echo "== $target, $seconds s"
  if TMPDIR="$scratch" "build-fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
       -dict="fuzz/dictionaries/${dictionary[$target]}.dict" -artifact_prefix="$findings/$target/" \
       "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
    grep -E "^Done" "$log" || true
  else
    failed+=("$target")
    echo "FINDING in $target (log: $log):"
    grep -v -E '^#[0-9]+' "$log" | tail -n 30
    input="$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)"
    echo "Input that breaks it: ${input:-(none saved; see the log)}"
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}"
  exit 1
fi
echo "Fuzzing found nothing in ${#targets[@]} targets."
