#!/usr/bin/env bash
# Builds every fuzz target (fuzz/<name>_fuzz.cpp) with clang into build-fuzz
# and runs them all at once, each over its corpus fuzz/corpus/<name>/ for
# the given number of seconds (default 30). New inputs go to a scratch
# folder, so the seed corpus in the repository stays as it is; a crash
# fails the script with the input saved in build-fuzz/artifacts/.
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

# The targets run side by side, so the whole run takes about `seconds`;
# each one's output goes to build-fuzz/logs/<target>.log, its closing
# statistics to the screen.
mkdir -p build-fuzz/artifacts build-fuzz/logs
scratches=()
pids=()
for target in "${targets[@]}"; do
  name="${target%_fuzz}"
  corpus="fuzz/corpus/$name"
  mkdir -p "$corpus"
  scratch=$(mktemp -d)
  scratches+=("$scratch")
  echo "== $target for ${seconds}s over $corpus"
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix=build-fuzz/artifacts/"$target"- "$scratch" "$corpus" \
    >build-fuzz/logs/"$target".log 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  target=${targets[$i]}
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb|#[0-9]+ +DONE)' \
    build-fuzz/logs/"$target".log | sed "s/^/$target: /"
  if [ "$status" -ne 0 ]; then
    echo "$target failed (status $status); see build-fuzz/logs/$target.log and build-fuzz/artifacts/" >&2
    tail -n 40 build-fuzz/logs/"$target".log >&2
    failed=1
  fi
done
rm -rf "${scratches[@]}"
exit "$failed"
