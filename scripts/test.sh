#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# run of each fuzzer over its corpus. The session tests also run under
# valgrind after the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
bash scripts/valgrind.sh build

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVORA_SANITIZE=ON -DZELVORA_WERROR=ON \
  -DZELVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -d fuzz ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  bash scripts/fuzz.sh "${ZELVORA_FUZZ_SECONDS:-30}"
fi
