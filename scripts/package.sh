#!/usr/bin/env bash
# Builds the Debian source package and the binary package from the files
# git knows of, in a scratch copy of the tree (dpkg-buildpackage writes
# beside the tree and into debian/), checks both with lintian, and leaves
# the .deb, the source package (.dsc and its tarball), the build log and
# lintian's report in OUT_DIR (default: build-package/).
# The build must give no compiler warning. ZELVORA_JOBS limits the parallel
# jobs (default: every processor); DEB_BUILD_OPTIONS is passed on.
# Usage: scripts/package.sh [OUT_DIR]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out_dir=$(mkdir -p "${1:-$source_dir/build-package}" && cd "${1:-$source_dir/build-package}" && pwd)
version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT

tree=$scratch/zelvora-$version
mkdir -p "$tree"
(cd "$source_dir" && git ls-files -co --exclude-standard -z | xargs -0 cp --parents -t "$tree")

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=${ZELVORA_JOBS:-$(nproc)}"
start=$(date +%s)
if ! (cd "$tree" && dpkg-buildpackage -us -uc) >"$out_dir/build.log" 2>&1; then
  tail -n 60 "$out_dir/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $out_dir/build.log" >&2
  exit 1
fi
seconds=$(($(date +%s) - start))
if grep -n 'warning:' "$out_dir/build.log" >&2; then
  echo "package.sh: the package's build gives compiler warnings (above)" >&2
  exit 1
fi
rm -f "$out_dir"/zelvora*.deb "$out_dir"/zelvora_*.dsc "$out_dir"/zelvora_*.tar.* \
  "$out_dir"/zelvora_*.changes "$out_dir"/zelvora_*.buildinfo
cp "$scratch"/zelvora*.deb "$scratch"/zelvora_*.dsc "$scratch"/zelvora_*.tar.* \
  "$scratch"/zelvora_*.changes "$scratch"/zelvora_*.buildinfo "$out_dir"/
# The .changes file lists both packages, so lintian checks both.
for kind in dsc deb; do
  grep -q "zelvora_.*\.$kind\$" "$out_dir"/zelvora_*.changes ||
    { echo "package.sh: the build made no .$kind" >&2; exit 1; }
done
deb=$(ls "$out_dir"/zelvora_*.deb)
echo "package.sh: $deb and $(ls "$out_dir"/zelvora_*.dsc) built in ${seconds}s ($(du -k "$deb" | cut -f1) KiB;" \
  "installed size $(dpkg-deb -f "$deb" Installed-Size) KiB)"

# lintian's exit status is not 0 for errors; warnings fail the check too
# (pedantic tags and information are shown, and left to judgement).
status=0
lintian --info --display-info --pedantic "$out_dir"/zelvora_*.changes >"$out_dir/lintian.txt" 2>&1 ||
  status=$?
cat "$out_dir/lintian.txt"
if grep -q '^[EW]:' "$out_dir/lintian.txt" || [ $status -ne 0 ]; then
  echo "package.sh: lintian reports errors or warnings" >&2
  exit 1
fi
