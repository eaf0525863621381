#!/usr/bin/env bash
# Runs the session tests of the programs' journeys under valgrind's memcheck
# (the trainer's menus, flows, testing visits and reviews, the converter, the
# launcher, and the fault matrix), several binaries at once. Any memory
# error or leak fails the run. The heaviest hostile-input cases (lists of
# a megabyte and more) are left to the sanitizer build, where they run in
# seconds rather than minutes.
# Usage: scripts/valgrind.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

# binary and gtest filter; a child that cannot be started is reported by
# posix_spawn through memory it shares with the child, which valgrind's
# emulation of that clone does not share, so that one test is left out.
runs=(
  "shell_tests *"
  "cyrillic_tests *"
  "wordlists_tests *"
  "testing_tests *"
  "memory_tests *"
  "converter_tests *"
  "launcher_tests -RunChild.ReportsAProgramThatCannotStart"
  "faults_tests FaultMatrix.*:HostileNames.*:HostileDocument.*"
)

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
  local binary=$1 filter=$2
  if valgrind -q --error-exitcode=99 --leak-check=full \
      --suppressions=scripts/valgrind.supp \
      "$build/tests/$binary" --gtest_filter="$filter" --gtest_brief=1 \
      >"$logs/$binary.log" 2>&1; then
    echo "valgrind: $binary clean"
  else
    echo "valgrind: $binary FAILED" >&2
    cat "$logs/$binary.log" >&2
    return 1
  fi
}
export -f run_one
export build logs

status=0
printf '%s\n' "${runs[@]}" |
  xargs -P "$(nproc)" -n 2 bash -c 'run_one "$1" "$2"' _ || status=1
exit $status
