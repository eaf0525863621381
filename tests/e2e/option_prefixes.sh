#!/usr/bin/env bash
# The four programs take their long options alike: a unique beginning of a
# long option stands for it, and an unknown one is refused with the same
# words and status 2. Run against the built programs; no terminal needed.
# Usage: option_prefixes.sh BUILD/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# program, arguments, wanted status, wanted beginning of the output (both
# streams).
cases=(
  "--vers|0|PROGRAM (Zelvora) 2.0"
  "--versi|0|PROGRAM (Zelvora) 2.0"
  "--hel|0|Usage: PROGRAM "
  "--vera|2|PROGRAM: unrecognized option '--vera'"
)
for program in zelvora2 zelstart zelconv zellist; do
  [ -x "$bin/$program" ] || { echo "skipped: $program is not built"; exit 77; }
  for case in "${cases[@]}"; do
    IFS='|' read -r argument status wanted <<<"$case"
    wanted=${wanted//PROGRAM/$program}
    out=$("$bin/$program" "$argument" 2>&1 </dev/null)
    got=$?
    [ "$got" = "$status" ] || fail "$program $argument: status $got, not $status"
    [[ $out == "$wanted"* ]] || fail "$program $argument: '${out%%$'\n'*}', not '$wanted...'"
    if [ "$status" = 2 ] && [[ $out != *"Try '$program --help' for more information."* ]]; then
      fail "$program $argument: no pointer to --help"
    fi
  done
done
[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
