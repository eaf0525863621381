#!/usr/bin/env bash
# Builds the trainer as a web page: a folder (build-web/site unless another
# is given) holding index.html and the files it loads, which works served
# by any static web server (over HTTPS, or from localhost). Installs what
# it needs when missing: the Debian packages of the native build (for the
# font generator), emscripten, and the page's zip writer from npm. The
# page's speech, which it loads only when asked, is built by
# scripts/web-speech.sh into the same folder.
#
# usage: bash scripts/web.sh [OUTPUT-FOLDER]
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=${ZELVORA_WEB_BUILD_DIR:-$source_dir/build-web}
site=${1:-$work/site}
jobs=${ZELVORA_JOBS:-$(nproc)}

bash "$source_dir/scripts/install-deps.sh" run
source "$source_dir/scripts/lib/install-packages.sh"
command -v emcc >/dev/null || install_packages emscripten
# Node's own packages bring npm with them; Debian's nodejs needs its npm.
command -v npm >/dev/null || install_packages npm

# The zip writer of the page (and the tests' browser driver) from npm; the
# lock file fixes their versions.
if [ ! -f "$source_dir/web/node_modules/fflate/umd/index.js" ] ||
   [ "$source_dir/web/package-lock.json" -nt "$source_dir/web/node_modules/.package-lock.json" ]; then
  (cd "$source_dir/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --omit=dev --no-audit --no-fund)
fi

# The font generator runs on this machine: the native build makes its
# output, which the page's build compiles.
cmake -S "$source_dir" -B "$work/native" -G Ninja -DZELVORA_TESTS=OFF -DZELVORA_BENCHMARKS=OFF \
  >/dev/null
cmake --build "$work/native" -j"$jobs" --target generated/font_data.cpp make_icon >/dev/null

# Debian's emscripten finds its JavaScript packages (acorn) only here.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$source_dir/web" -B "$work/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DZELVORA_FONT_DATA="$work/native/generated/font_data.cpp" >/dev/null
cmake --build "$work/wasm" -j"$jobs"

mkdir -p "$site"
cp "$source_dir/web/index.html" "$source_dir/web/manifest.webmanifest" "$source_dir/web/key_pad.js" \
   "$work/wasm/zelvora2.js" "$work/wasm/zelvora2.wasm" "$site/"
cp "$source_dir/web/node_modules/fflate/umd/index.js" "$site/fflate.js"
cp "$source_dir/web/node_modules/fflate/LICENSE" "$site/fflate.LICENSE.txt"
cp "$source_dir/LICENSE" "$site/LICENSE.txt"
ZELVORA_WEB_BUILD_DIR=$work ZELVORA_JOBS=$jobs bash "$source_dir/scripts/web-speech.sh" "$site"
"$work/native/make_icon" --web "$site"
# The manifest's screenshots are the guide's pictures of the page
# (web/pictures.mjs makes them).
cp "$source_dir/docs/pictures/page-phone-choices.png" "$site/screenshot-narrow.png"
cp "$source_dir/docs/pictures/page-wide.png" "$site/screenshot-wide.png"

# Opened straight from the disk, the page cannot fetch its program (browsers
# refuse fetches of file: addresses), but it may load a script: the program
# is there as a script too, which only that page loads.
{
  printf 'window.zelvoraProgramBase64 = "'
  base64 -w0 "$site/zelvora2.wasm"
  printf '";\n'
} >"$site/zelvora2.wasm.js"

# The service worker, with this build's files and their digests.
version=$(bash "$source_dir/scripts/web-worker.sh" "$site")
# The page's sizes as this build made them, each file and the page with and
# without its speech, as they are and gzipped (-9, as a server would send
# them): printed, and kept in sizes.txt beside the page, where the guide
# points for its figures.
source "$source_dir/scripts/lib/web-files.sh"
sizes() {  # files...
  local plain=0 packed=0 name bytes gz
  for name in "$@"; do
    bytes=$(stat -c %s "$site/$name")
    gz=$(gzip -9 -c "$site/$name" | wc -c)
    printf '%-24s %10d bytes %10d gzipped\n' "$name" "$bytes" "$gz"
    plain=$((plain + bytes))
    packed=$((packed + gz))
  done
  printf '%-24s %10d bytes %10d gzipped\n' "$label" "$plain" "$packed"
}
{
  label="the page" sizes "${web_opening_files[@]}"
  label="its speech" sizes "${web_speech_files[@]}"
} | tee "$site/sizes.txt"
echo "The page is in $site (index.html), version $version"
