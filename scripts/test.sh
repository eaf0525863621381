#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, Release
# builds with GCC (built twice, to check that builds repeat) and clang,
# the Debian package (built, checked with lintian, installed, tried and
# purged), then a short run of each fuzzer over its corpus. The session
# tests also run under valgrind after the normal build, and the web page in
# headless Chromium (ZELVORA_SKIP_BROWSER_TESTS=1 leaves the page and its
# tests out, and the last lines of the output say so).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=${ZELVORA_JOBS:-$(nproc)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_WERROR=ON \
  -DZELVORA_TESTS=ON -DZELVORA_BENCHMARKS=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"
bash scripts/install-paths.sh build
bash scripts/valgrind.sh build

# The trainer's web page, built and driven in headless Chromium.
skipped=()
if [ "${ZELVORA_SKIP_BROWSER_TESTS:-}" = 1 ]; then
  skipped+=("the web page's build and browser tests (ZELVORA_SKIP_BROWSER_TESTS=1)")
else
  ZELVORA_JOBS=$jobs bash scripts/web.sh
  bash tests/browser/run.sh build/bin
fi

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELVORA_SANITIZE=ON -DZELVORA_WERROR=ON \
  -DZELVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

# GCC twice from two folders outside the tree (the installed files must be
# the same and name neither folder), a clang Release build with the tests
# built and the quick ones run.
ZELVORA_JOBS=$jobs bash scripts/reproducible.sh
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DZELVORA_WERROR=ON -DZELVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-clang -j"$jobs"
ctest --test-dir build-clang --output-on-failure -j"$jobs" -E '^(e2e|crash)\.'
bash scripts/install-paths.sh build-clang

# The Debian package with Debian's build flags, then installed and purged.
ZELVORA_JOBS=$jobs bash scripts/package.sh build-package
bash scripts/package-smoke.sh build-package/zelvora_*.deb

if [ -d fuzz ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  bash scripts/fuzz.sh "${ZELVORA_FUZZ_SECONDS:-30}"
fi

seconds=$SECONDS
echo "test.sh: every test passed in $((seconds / 60)) min $((seconds % 60)) s"
for what in "${skipped[@]}"; do
  echo "test.sh: SKIPPED as asked: $what"
done
