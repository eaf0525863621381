#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, then the same
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, Release
# builds with GCC (built twice, to check that builds repeat) and clang,
# the Debian package (built, checked with lintian, installed, tried and
# purged), then a short run of each fuzzer over its corpus. The session
# tests also run under valgrind after the normal build, and the web page in
# headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=${ZELVORA_JOBS:-$(nproc)}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_WERROR=ON \
  -DZELVORA_TESTS=ON -DZELVORA_BENCHMARKS=ON >/dev/null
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

# Release: GCC twice from two folders (the installed files must be the
# same), clang with the tests built and the quick ones run.
ZELVORA_JOBS=$jobs bash scripts/reproducible.sh
cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DZELVORA_WERROR=ON -DZELVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-clang -j"$jobs"
ctest --test-dir build-clang --output-on-failure -j"$jobs" -E '^(e2e|crash)\.'

# The Debian package with Debian's build flags, then installed and purged.
ZELVORA_JOBS=$jobs bash scripts/package.sh build-package
bash scripts/package-smoke.sh build-package/zelvora_*.deb

if [ -d fuzz ] && ls fuzz/*_fuzz.cpp >/dev/null 2>&1; then
  bash scripts/fuzz.sh "${ZELVORA_FUZZ_SECONDS:-30}"
fi
