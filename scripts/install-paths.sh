#!/usr/bin/env bash
# Installs a configured and built CMake folder into a scratch folder and
# checks that no installed file names the source folder or the build
# folder (debug information, __FILE__, compile directories): the files
# must not depend on where the tree was built.
# Usage: scripts/install-paths.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?usage: install-paths.sh BUILD_DIR}" && pwd -P)
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
source=$(cd "$source" && pwd -P)
root=$(mktemp -d)
trap 'rm -rf -- "$root"' EXIT

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
found=$(grep -rlF -e "$source" -e "$build" "$root" || true)
if [ -n "$found" ]; then
  echo "install-paths.sh: installed files of $build name $source or $build:" >&2
  echo "${found//$root\//  }" >&2
  exit 1
fi
echo "install-paths.sh: $(find "$root" -type f | wc -l) installed files of $build name neither folder"
