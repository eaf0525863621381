#!/usr/bin/env bash
# Writes the page's service worker into a built page's folder: web/
# service_worker.js with the build's version and its files, each with the
# SHA-256 of its bytes, so that the worker caches exactly this build's
# files. The version is the digest of all of them: a new build (and only a
# new build) makes browsers take the page afresh and drop the old copy.
# The files the page needs to open are cached as the worker installs; the
# speech, fetched only when the Speak switch is on, as it is fetched.
# scripts/web.sh runs this; the browser tests run it on a changed build.
#
# usage: bash scripts/web-worker.sh SITE-FOLDER
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
site=${1:?usage: web-worker.sh SITE-FOLDER}

source "$source_dir/scripts/lib/web-files.sh"

# "['NAME', 'DIGEST'], ..." for the files of the site among those named.
listed() {
  local name entries=""
  for name in "$@"; do
    [ -f "$site/$name" ] || continue
    entries+="['$name', '$(sha256sum "$site/$name" | cut -c1-64)'], "
  done
  printf '%s' "${entries%, }"
}

for name in "${web_opening_files[@]}"; do
  [ -f "$site/$name" ] || { echo "web-worker.sh: $site/$name is missing" >&2; exit 1; }
done
files=$(listed "${web_opening_files[@]}")
speech=$(listed "${web_speech_files[@]}")
version=$(printf '%s\n%s\n' "$files" "$speech" | sha256sum | cut -c1-16)
sed -e "s|@VERSION@|$version|" -e "s|\[@FILES@\]|[$files]|" -e "s|\[@LATER@\]|[$speech]|" \
  "$source_dir/web/service_worker.js" >"$site/service_worker.js"
echo "$version"
