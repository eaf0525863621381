#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then a short
# run of each fuzzer over its corpus. The session tests also run under
# valgrind after the normal build, and the web page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
bash scripts/valgrind.sh build

# The trainer's web page, built and driven in headless Chromium. CI builds
# and runs it always (the scripts install what they need); elsewhere it is
# skipped when emscripten or chromium is not installed.
if [ -n "${CI:-}" ] || { command -v emcc && command -v chromium; } >/dev/null; then
  ZELVORA_JOBS=$jobs bash scripts/web.sh
  bash tests/browser/run.sh build/bin
else
  echo "browser tests skipped: emcc or chromium is not installed (CI installs both)"
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVORA_SANITIZE=ON -DZELVORA_WERROR=ON \
  -DZELVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

if [ -d fuzz ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  bash scripts/fuzz.sh "${ZELVORA_FUZZ_SECONDS:-30}"
fi
