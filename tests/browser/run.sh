#!/usr/bin/env bash
# The web page's tests in headless Chromium, on the page that
# scripts/web.sh built. Installs Debian's chromium and the browser driver
# (puppeteer-core, which never downloads a browser of its own) when missing.
#
# usage: run.sh NATIVE_BIN_DIR [SITE_DIR]
#   NATIVE_BIN_DIR holds screen_picture and zellist of the native build.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?usage: run.sh NATIVE_BIN_DIR [SITE_DIR]}
site=${2:-$source_dir/build-web/site}

if ! command -v chromium >/dev/null; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: chromium"
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends chromium
fi
if [ ! -d "$source_dir/web/node_modules/puppeteer-core" ]; then
  (cd "$source_dir/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
for file in "$site/index.html" "$site/speech-engine.js" "$bin/screen_picture" "$bin/zellist" \
            "$bin/simulated_fit"; do
  [ -e "$file" ] || { echo "FAIL: $file is missing (build it first)"; exit 1; }
done
# The desktop page (session.mjs), the installed page offline (app.mjs), the
# page on a phone, by touch (phone.mjs), the page on a folder of the disk
# (disk_folder.mjs), its schedule against the native one's (memory.mjs),
# its Stress switch (stress_switch.mjs) and its Speak switch (speech.mjs);
# each says what failed.
status=0
for test in session app phone disk_folder memory stress_switch; do
  timeout 300 node "$source_dir/tests/browser/$test.mjs" "$site" "$bin" || status=1
done
timeout 120 node "$source_dir/tests/browser/speech.mjs" "$site" || status=1
exit $status
