#!/usr/bin/env bash
# The shipped sample lists and Russ1.dat are what tools/make_samples writes:
# regenerates them into a temporary folder and compares byte for byte.
# Usage: launcher_samples.sh BUILD/bin
set -euo pipefail
bin=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
tool=$bin/../make_samples
if [ ! -x "$tool" ]; then
  echo "skipped: $tool is not built"
  exit 77
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$tool" "$out"
status=0
for made in "$out"/*; do
  name=${made##*/}
  if ! cmp -s "$made" "$source_dir/data/$name"; then
    echo "data/$name differs from what make_samples writes (run: make_samples data)"
    status=1
  fi
done
count=$(ls "$out" | wc -l)
if [ "$count" -lt 6 ]; then
  echo "make_samples wrote only $count files"
  status=1
fi
exit $status
