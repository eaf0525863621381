# Sourced by the build scripts: install_packages PACKAGE... installs Debian
# packages that a build step needs when they are missing (as root, or
# through sudo, which may ask for a password).
install_packages() {
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: $*"
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "$@"
}
