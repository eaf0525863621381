#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<name>_fuzz.cpp) with clang into build-fuzz
# and runs each over its corpus fuzz/corpus/<name>/ for the given number of
# seconds (default 30). New inputs go to a scratch folder, so the seed
# corpus in the repository stays as it is; a crash stops the script with
# the input saved in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

shopt -s nullglob
sources=(fuzz/*_fuzz.cpp)
if [ ${#sources[@]} -eq 0 ]; then
  echo "no fuzz targets" >&2
  exit 0
fi
targets=()
for source in "${sources[@]}"; do
  targets+=("$(basename "$source" .cpp)")
done

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZELVORA_FUZZ=ON -DZELVORA_TESTS=OFF \
  -DZELVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p build-fuzz/artifacts
for target in "${targets[@]}"; do
  name="${target%_fuzz}"
  corpus="fuzz/corpus/$name"
  mkdir -p "$corpus"
  scratch=$(mktemp -d)
  echo "== $target for ${seconds}s over $corpus"
  status=0
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/"$target"- "$scratch" "$corpus" || status=$?
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then
    echo "$target failed (status $status); see build-fuzz/artifacts/" >&2
    exit "$status"
  fi
done
