#!/usr/bin/env bash
# Checks that builds repeat: the source tree is copied to a second place,
# both copies are built (RelWithDebInfo, whose debug information names
# folders if anything does; without tests) in folders of different names
# outside the trees, each is installed into a scratch folder, and every
# installed file must be the same byte for byte and name neither its source
# nor its build folder. Extra arguments go to both configures
# (for example -DCMAKE_CXX_COMPILER=clang++). ZELVORA_JOBS limits the
# parallel jobs (default: every processor).
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ZELVORA_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

# The second source tree: the files git knows of, in a folder whose path
# differs in length and name from the first.
copy=$scratch/another-source-folder
mkdir -p "$copy"
(cd "$source_dir" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$copy")

build() {
  local source=$1 build=$2 root=$3
  shift 3
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELVORA_TESTS=OFF \
    -DZELVORA_BENCHMARKS=OFF -DZELVORA_WERROR=ON "$@" >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
  bash "$source_dir/scripts/install-paths.sh" "$build"
}
build "$source_dir" "$scratch/build-one" "$scratch/root-one" "$@"
build "$copy" "$scratch/b2" "$scratch/root-two" "$@"

status=0
count=0
while IFS= read -r -d '' file; do
  relative=${file#"$scratch/root-one/"}
  count=$((count + 1))
  if ! cmp -s "$file" "$scratch/root-two/$relative"; then
    echo "reproducible.sh: $relative differs between the two builds" >&2
    status=1
  fi
done < <(find "$scratch/root-one" -type f -print0)
if ! diff <(cd "$scratch/root-one" && find . | sort) <(cd "$scratch/root-two" && find . | sort) >&2; then
  echo "reproducible.sh: the two builds install different files" >&2
  status=1
fi
[ $status -eq 0 ] && echo "reproducible.sh: $count installed files are the same in both builds"
exit $status
