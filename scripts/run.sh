#!/usr/bin/env bash
# Starts Zelvora: installs the Debian packages that building and running it
# need when any is missing, builds the programs when they are missing or
# out of date, and starts the launcher in your Zelvora folder
# (~/.local/share/zelvora, or $XDG_DATA_HOME/zelvora), which the launcher
# makes with the sample lists when it is missing; your own lists there are
# never overwritten. Options (--window, --terminal, ...) are passed on to
# zelstart.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
home=${HOME:-}
if [ -z "$home" ]; then
  echo "run.sh: there is no home folder (HOME is not set), and Zelvora keeps your" >&2
  echo "lists in one. Set HOME to your home folder and run this again." >&2
  exit 1
fi
if [ ! -d "$home" ]; then
  echo "run.sh: your home folder $home does not exist, and Zelvora keeps your" >&2
  echo "lists in it. Make it (or set HOME to your home folder) and run this again." >&2
  exit 1
fi

# A source tree the user cannot write to is built in the user's cache.
build_dir=${ZELVORA_BUILD_DIR:-$source_dir/build}
if [ -z "${ZELVORA_BUILD_DIR:-}" ] && [ ! -w "$source_dir" ]; then
  build_dir=${XDG_CACHE_HOME:-$home/.cache}/zelvora/build
fi

bash "$source_dir/scripts/install-deps.sh" run
# The build shows its progress (the first one takes a minute or two); only
# the configure step's status lines are left out.
if [ ! -f "$build_dir/build.ninja" ]; then
  echo "run.sh: building Zelvora in $build_dir (the first build takes a minute or two)"
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DZELVORA_TESTS=OFF -DZELVORA_BENCHMARKS=OFF \
    --log-level=WARNING
fi
cmake --build "$build_dir" --target zelvora2 zelstart zelconv zellist

PATH=$build_dir/bin:$PATH exec zelstart --user-folder "$@"
