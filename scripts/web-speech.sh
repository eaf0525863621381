#!/usr/bin/env bash
# Builds the web page's speech into the page's folder (build-web/site
# unless another is given): speech.js, which the page loads only when its
# Speak switch is on, and speech-engine.js, espeak-ng with its Russian
# voice, built with emscripten from Debian's source package of espeak-ng
# (the version below). The source comes through apt-get source, which
# checks it against the archive's signed index; apt's own settings and
# lists are not touched (the source index lives in this build's folder).
# Installs emscripten and dpkg-dev (which unpacks the source) when missing.
# scripts/web.sh runs this.
#
# usage: bash scripts/web-speech.sh [OUTPUT-FOLDER]
set -euo pipefail

# The engine: Debian's source package and the release that holds it.
espeak_version=1.52.0+dfsg-5
espeak_suite=trixie

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${ZELVORA_WEB_BUILD_DIR:-$source_dir/build-web}
site=${1:-$work/site}
jobs=${ZELVORA_JOBS:-$(nproc)}
speech=$work/speech
espeak_source=$speech/espeak-ng-${espeak_version%-*}

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
source "$source_dir/scripts/lib/install-packages.sh"
command -v emcc >/dev/null || install_packages emscripten
command -v dpkg-source >/dev/null || install_packages dpkg-dev
command -v ninja >/dev/null || install_packages ninja-build

# The Debian archive this machine's apt uses: the address that its index
# of this release's main packages comes from.
debian_archive() {
  local release
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  apt-cache policy | awk -v suite="$release/main" '$3 == suite && $2 ~ /^https?:/ { print $2; exit }'
}

if [ "$(cat "$espeak_source/.zelvora-version" 2>/dev/null)" != "$espeak_version" ]; then
  archive=$(debian_archive)
  if [ -z "$archive" ]; then
    # A machine whose package lists were never fetched knows no archive yet.
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
    archive=$(debian_archive)
  fi
  if [ -z "$archive" ]; then
    echo "web-speech.sh: apt knows no Debian archive to take espeak-ng's source from" >&2
    echo "  (apt-cache policy lists none for this release's main)" >&2
    exit 1
  fi
  apt_dir=$speech/apt
  rm -rf "$apt_dir" "$espeak_source"
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/parts/espeak-ng-source.sources" <<EOF
Types: deb-src
URIs: $archive
Suites: $espeak_suite
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/parts"
               -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
               -o APT::Sandbox::User="$(id -un)")
  echo "Fetching Debian's source of espeak-ng $espeak_version"
  apt-get "${apt_options[@]}" update -qq
  (cd "$speech" && apt-get "${apt_options[@]}" source -qq "espeak-ng=$espeak_version" >/dev/null)
  echo "$espeak_version" >"$espeak_source/.zelvora-version"
fi

# Debian's emscripten finds its JavaScript packages (acorn) only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$source_dir/web/speech" -B "$speech/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DESPEAK_NG_SOURCE="$espeak_source" >/dev/null
cmake --build "$speech/wasm" -j"$jobs"

mkdir -p "$site"
cp "$source_dir/web/speech/speech.js" "$speech/wasm/speech-engine.js" "$site/"
{
  echo "speech-engine.js is espeak-ng ${espeak_version%%+*} with its Russian voice, built with"
  echo "emscripten by Zelvora's scripts/web-speech.sh from Debian's source package espeak-ng"
  echo "$espeak_version. It is free software under the GNU General Public License, version 3"
  echo "or later (LICENSE.txt); its copyright notices follow, as Debian gives them."
  echo
  cat "$espeak_source/debian/copyright"
} >"$site/speech-engine.copyright.txt"
echo "The page's speech is in $site (speech.js, speech-engine.js)"
