#!/usr/bin/env bash
# Installs the Debian packages that Zelvora needs, when any is missing.
#   install-deps.sh run    building and running the programs
#   install-deps.sh test   all that, and testing and packaging (the default),
#                          with the web page's build and browser tests: their
#                          npm packages go into web/node_modules as the lock
#                          file web/package-lock.json fixes them
# As root it installs them; otherwise through sudo, which asks for your
# password. Without sudo it says which packages to install and how, and
# stops with status 1.
set -euo pipefail

# Building the four programs and running them in a terminal or a window.
run_packages=(
  build-essential cmake ninja-build pkg-config
  libncurses-dev libsdl2-dev libpng-dev zlib1g-dev
  console-setup-linux
  libzip-dev libsqlite3-dev libzstd-dev nlohmann-json3-dev libxml2-dev
  libespeak-ng-dev
)
# The tests, the benchmarks, the fuzzers, and the Debian package's build,
# checks and smoke test.
test_packages=(
  clang libclang-rt-dev procps
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  tmux xvfb xdotool x11-apps x11-utils imagemagick strace python3 valgrind file
  debhelper dpkg-dev lintian desktop-file-utils appstream bash-completion groff-base man-db
  dosfstools mtools fuse3 fusefat exfat-fuse exfatprogs
  syncthing curl git
  libespeak-ng1 espeak-ng-data libmp3lame0 mpg123 mueller7accent-dict
  emscripten chromium apache2 rclone
)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Debian's nodejs needs its npm package; Node's own packages bring npm with
# them (and conflict with Debian's), so the command is what counts.
if [ "${1:-test}" = test ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

# The web page's npm packages, installed (again) when the lock file is newer.
npm_packages() {
  [ "${1:-test}" = test ] || return 0
  local web
  web=$(cd "$(dirname "$0")/../web" && pwd)
  if [ ! -d "$web/node_modules/puppeteer-core" ] || [ ! -d "$web/node_modules/fflate" ] ||
     [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    echo "Installing the web page's npm packages (web/package-lock.json)"
    (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  npm_packages "$@"
  exit 0
fi

tell_how() {
  {
    echo "Zelvora needs these Debian packages, which are not installed:"
    echo "  ${missing[*]}"
    echo "Install them as root (or ask the machine's administrator to), with:"
    echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
    echo "and then run this again."
  } >&2
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    tell_how
    exit 1
  fi
  echo "Installing with sudo (it may ask for your password): ${missing[*]}"
  sudo=(sudo)
else
  echo "Installing: ${missing[*]}"
fi
apt_get() {
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}
if ! apt_get update -qq || ! apt_get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "The packages could not be installed." >&2
  tell_how
  exit 1
fi
npm_packages "$@"
