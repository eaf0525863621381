#!/usr/bin/env bash
# scripts/run.sh as an unprivileged user, in the cases where it must stop
# and say why: no home folder, a home folder that does not exist, and a
# missing package without sudo (a stand-in dpkg-query reports one missing).
# Needs root to become another user; exit 77 otherwise.
# Usage: run_script.sh BUILD/bin
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null || ! id nobody >/dev/null 2>&1; then
  echo "skipped: needs root and setpriv to run as another user"
  exit 77
fi
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PATH without sudo, whose dpkg-query knows every package but one.
mkdir -p "$work/tools" "$work/home"
chown nobody "$work/home"
cat >"$work/tools/dpkg-query" <<'EOS'
#!/bin/sh
for last; do :; done
[ "$last" = libsdl2-dev ] && exit 1
printf 'install ok installed'
EOS
chmod 755 "$work/tools/dpkg-query"
for tool in bash env id cat dirname sed grep; do ln -s "$(command -v $tool)" "$work/tools/$tool"; done
# The scripts from a folder the user nobody can read: the checkout itself
# may sit in a folder only root can enter (mktemp -d makes them so).
mkdir -p "$work/source"
cp -r "$source_dir/scripts" "$work/source/"
chmod -R a+rX "$work/source"

# run_as HOME: the script as nobody; its status and standard error.
run_as() {
  local home=$1
  status=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i PATH="$work/tools" ${home:+HOME="$home"} bash "$work/source/scripts/run.sh" \
    >"$work/out" 2>"$work/err" || status=$?
}

run_as ""
[ $status -eq 1 ] || fail "without HOME: status $status"
grep -q "there is no home folder (HOME is not set)" "$work/err" || fail "without HOME: $(cat "$work/err")"

run_as /nonexistent
[ $status -eq 1 ] || fail "HOME missing: status $status"
grep -q "your home folder /nonexistent does not exist" "$work/err" ||
  fail "HOME missing: $(cat "$work/err")"

run_as "$work/home"
[ $status -eq 1 ] || fail "a missing package: status $status"
grep -qx "  libsdl2-dev" "$work/err" || fail "a missing package is not named: $(cat "$work/err")"
grep -q "apt-get install --no-install-recommends libsdl2-dev" "$work/err" ||
  fail "no command to install it: $(cat "$work/err")"
grep -q "command not found" "$work/err" && fail "a command was not found: $(cat "$work/err")"
exit $((failures > 0))
