#!/usr/bin/env bash
# The web page's tests in headless Chromium, on the page that
# scripts/web.sh built. Installs Debian's chromium, apache2 and rclone and
# the browser driver (puppeteer-core, which never downloads a browser of its
# own) when missing.
#
# usage: run.sh NATIVE_BIN_DIR [SITE_DIR]
#   NATIVE_BIN_DIR holds screen_picture and zellist of the native build.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:?usage: run.sh NATIVE_BIN_DIR [SITE_DIR]}
site=${2:-$source_dir/build-web/site}

# The browser, and the WebDAV servers of webdav.mjs.
source "$source_dir/scripts/lib/install-packages.sh"
missing=()
command -v chromium >/dev/null || missing+=(chromium)
[ -x /usr/sbin/apache2 ] || missing+=(apache2)
command -v rclone >/dev/null || missing+=(rclone)
if [ ${#missing[@]} -gt 0 ]; then install_packages "${missing[@]}"; fi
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
# its Stress switch (stress_switch.mjs), the page on a WebDAV folder of real
# servers (webdav.mjs: Apache with mod_dav; webdav_rclone.mjs: rclone), and
# its Speak switch (speech.mjs); each says what failed.
status=0
for test in session app phone phone_text disk_folder one_page reader memory stress_switch webdav webdav_rclone; do
  timeout 300 node "$source_dir/tests/browser/$test.mjs" "$site" "$bin" || status=1
done
timeout 120 node "$source_dir/tests/browser/speech.mjs" "$site" || status=1
exit $status
