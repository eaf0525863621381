#!/usr/bin/env bash
# Starts Zelvora: installs the Debian packages it needs when any is missing,
# builds the programs when they are missing or out of date,
# makes the folder for the user's word lists (~/Zelvora) when it is missing,
# copies the sample lists and Russ1.dat into it without overwriting any file
# already there, and starts the launcher in it. Options (--window,
# --terminal, ...) are passed on to zelstart.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZELVORA_BUILD_DIR:-$source_dir/build}
lists_dir=$HOME/Zelvora

bash "$source_dir/scripts/install-deps.sh"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja >/dev/null
fi
cmake --build "$build_dir" --target zelvora2 zelstart zelconv zellist >/dev/null

mkdir -p "$lists_dir"
for file in "$source_dir"/data/*.rus "$source_dir"/data/Russ*.dat; do
  name=${file##*/}
  # The letter pattern is found among the programs' own files; it is not a
  # word list and would only crowd the list of lists.
  [ "$name" = blank1.rus ] && continue
  # Not "cp -n": its exit status for a skipped file differs between
  # versions of cp.
  [ -e "$lists_dir/$name" ] || cp -p -- "$file" "$lists_dir/$name"
done

cd "$lists_dir"
PATH=$build_dir/bin:$PATH exec zelstart "$@"
