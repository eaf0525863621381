#!/usr/bin/env bash
# Installs the built package with apt-get, tries the installed programs from
# an empty folder as a new user would (the trainer's title, menus and a
# sample list in tmux; zelstart --help; zellist show; the manual pages),
# then purges the package and checks that it left nothing behind.
# Usage: scripts/package-smoke.sh PATH/zelvora_VERSION_ARCH.deb   (as root)
set -uo pipefail
deb=$(realpath "${1:?usage: package-smoke.sh PATH/zelvora_VERSION_ARCH.deb}")
source_dir=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  echo "package-smoke.sh: installing a package needs root" >&2
  exit 1
fi
if dpkg-query -W -f='${Status}' zelvora 2>/dev/null | grep -q "install ok installed"; then
  echo "package-smoke.sh: zelvora is installed already; purge it first" >&2
  exit 1
fi

export LC_ALL=C.UTF-8
work=$(mktemp -d)
source "$source_dir/tests/e2e/lib/terminal.sh"
trap cleanup EXIT

apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 -qq "$@"; }
installed_packages() { dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package}\n' | awk '$1 ~ /^.i/ {print $2}' | sort; }

# The package's own dependencies go in first, so that the files compared
# before and after are the package's alone; whatever this step pulls in is
# purged again at the end, which leaves a fresh machine as it was and a
# used one (where they were there already) untouched. Recommends are not
# installed: the package must work without them.
installed_packages >"$work/packages-before"
depends=$(dpkg-deb -f "$deb" Depends)
if [ -n "$depends" ]; then
  apt_get satisfy -y --no-install-recommends "$depends" >"$work/satisfy.log" 2>&1 || {
    cat "$work/satisfy.log"
    fail "the package's dependencies ($depends) could not be installed"
    exit 1
  }
fi
installed_packages >"$work/packages-with-depends"
comm -13 "$work/packages-before" "$work/packages-with-depends" >"$work/pulled-in"
remove_pulled_in() {
  local pulled_in=()
  mapfile -t pulled_in <"$work/pulled-in"
  : >"$work/pulled-in"
  [ ${#pulled_in[@]} -gt 0 ] || return 0
  apt_get purge -y "${pulled_in[@]}" >"$work/purge-depends.log" 2>&1 ||
    { cat "$work/purge-depends.log"; fail "the dependencies pulled in could not be purged"; }
}
trap 'remove_pulled_in; cleanup' EXIT
[ -s "$work/pulled-in" ] && echo "package-smoke.sh: dependencies installed for the test: $(tr '\n' ' ' <"$work/pulled-in")"

# What the system holds before, to compare after the purge (caches that
# the desktop's triggers rebuild are not the package's files).
system_files() {
  find /usr /etc /opt -xdev 2>/dev/null |
    grep -vE '/(icon-theme\.cache|mimeinfo\.cache|gschemas\.compiled)$' | sort
}
system_files >"$work/before"

apt_get install -y --no-install-recommends "$deb" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "apt-get install of $deb failed"
  exit 1
}
# Installing the package itself must bring in nothing more.
installed_packages | comm -13 "$work/packages-with-depends" - | grep -vx zelvora >"$work/extra" &&
  fail "installing the package pulled in more than its dependencies: $(cat "$work/extra")"
echo "package-smoke.sh: installed $(dpkg-query -W -f='${Package} ${Version}' zelvora)"

# Everything runs in an empty folder with a home of its own.
mkdir -p "$work/empty" "$work/home"
cd "$work/empty"
export HOME=$work/home
unset XDG_DATA_HOME

check() {
  local what=$1
  shift
  "$@" >"$work/out" 2>&1 || { fail "$what: $* failed: $(cat "$work/out")"; return 1; }
}
check "the launcher's help" zelstart --help &&
  grep -q "^Usage: zelstart" "$work/out" || fail "zelstart --help shows no usage line"
check "the version" zelvora2 --version &&
  grep -q "GPLv3+" "$work/out" || fail "zelvora2 --version names no licence"
check "zellist show" zellist show /usr/share/zelvora/colours.rus &&
  grep -q "^ *1" "$work/out" || fail "zellist show lists no numbered pairs: $(cat "$work/out")"
zelvora2 --bogus 2>"$work/out"
[ $? -eq 2 ] && grep -q "Try 'zelvora2 --help'" "$work/out" || fail "a wrong option is not a usage error"
for page in zelvora2.1 zelstart.1 zelconv.1 zellist.1 zelvora.his.5 zelvora-stress.5; do
  name=${page%.*} section=${page##*.}
  file=/usr/share/man/man$section/$page.gz
  [ -f "$file" ] || fail "the manual page $file is missing"
  warnings=$(man --warnings -E UTF-8 -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  # What a user types finds the page.
  [ "$(man -w "$section" "$name" 2>/dev/null)" = "$file" ] || fail "man $section $name does not find $file"
done

# The trainer from the desktop's way in: its Zelvora folder is made with
# the sample lists, the title and menus show, and a sample list is listed
# and opened for a test.
socket=$work/tmux
sockets=("$socket")
cat >"$work/run.sh" <<EOS
cd "$work/empty"
TERM=xterm-256color HOME="$HOME" zelvora2 --user-folder
echo "status=\$?" >"$work/status"
exec sleep 600
EOS
tm new-session -d -x 80 -y 25 -s zel "sh '$work/run.sh'"
case_name="installed trainer"
if expect_screen "Zelvora 2.0" "Press <Enter> to begin."; then
  tm send-keys -t zel Enter
  expect_screen "<1> test yourself?" "<2> do file management?"
  tm send-keys -t zel 1
  expect_screen "<1> multiple answers and ignore punctuation,"
  tm send-keys -t zel 1
  expect_screen "Enter file name or number:"
  tm send-keys -t zel F1
  expect_screen "colours .rus" "verbs   .rus"
  tm send-keys -t zel Escape
  expect_screen "Enter file name or number:"
  tm send-keys -t zel -l colours
  tm send-keys -t zel Enter
  expect_screen "<2>  to type in the answers?"
  tm send-keys -t zel C-c
  wait_for_file "$work/status"
  [ "$(cat "$work/status" 2>/dev/null)" = "status=130" ] || fail "the trainer did not end on Ctrl-C"
fi
[ -f "$HOME/.local/share/zelvora/colours.rus" ] || fail "the Zelvora folder has no sample lists"
[ -e "$HOME/.local/share/zelvora/blank1.rus" ] && fail "the letter pattern was copied as a list"
tm kill-server >/dev/null 2>&1
case_name=

cd /
apt_get purge -y zelvora >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
dpkg-query -W -f='${Status}' zelvora 2>/dev/null | grep -q "installed" && fail "zelvora is still installed"
system_files >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/left"; then
  fail "the purge left the system changed: $(cat "$work/left")"
fi
remove_pulled_in
installed_packages | diff "$work/packages-before" - >"$work/packages-left" ||
  fail "the installed packages differ from those before the test: $(cat "$work/packages-left")"
if [ "$failures" -eq 0 ]; then
  echo "package-smoke.sh: installed, used and purged without a trace"
fi
exit $((failures > 0))
