#!/usr/bin/env bash
# What README.md and the guide under docs/ name exists: each program's
# options as its --help lists them, zellist's commands and the options that
# go with each, the scripts and other files of the tree, and the targets of
# relative links; and the options the manual pages name
# (lib/guide_names.py does the checking). First the checker
# is shown small guides with one fault each, which it must find (and one
# without, which it must pass), then it reads the real guide.
# Usage: guide_names.sh BUILD/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
checker=$source_dir/tests/e2e/lib/guide_names.py
for program in zelvora2 zelstart zelconv zellist; do
  [ -x "$bin/$program" ] || { echo "skipped: $program is not built"; exit 77; }
done
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A README.md line, and what the checker must say of it (nothing: it must
# pass). The small tree beside it has scripts/run.sh, tests/e2e/, and
# docs/guide.md with the heading "## Some part".
# shellcheck disable=SC2016 # the backquotes are Markdown's, not the shell's
cases=(
  '`zelvora2 --made-up`|README.md:1: zelvora2 --made-up: not an option of zelvora2'
  '    zelconv --terminal --wndow|README.md:1: zelconv --wndow: not an option of zelconv'
  'Run `zelstart
--windows` there.|README.md:1: zelstart --windows: not an option'
  '`zellist import --no IN x.rus`|zellist --no: ambiguous (--no-header, --no-limit, --no-stress)'
  '`zellist convert a.rus`|zellist convert: not a command of zellist'
  '`zellist merge --split a.rus b.rus`|zellist merge --split: refused: zellist: option '"'"'--split'"'"' does not go with merge'
  '`zellist export --wav a.rus`|'
  '`zellist import --separator semicolons IN x.rus`|zellist import --separator: refused'
  '`--remove-copies`|--remove-copies: not an option of any program'
  '`bash scripts/nothing.sh`|README.md:1: scripts/nothing.sh: no such script'
  'see scripts/runs.sh|scripts/runs.sh: no such script'
  '`tests/e2e/missing.sh`|tests/e2e/missing.sh: no such file in the source tree'
  '[the guide](docs/none.md)|link docs/none.md: docs/none.md does not exist'
  '[the part](docs/guide.md#no-part)|link docs/guide.md#no-part: docs/guide.md has no heading #no-part'
  '`zelvora2 --rev --new 5 [NAME]...`, `zellist export --russ`, `zellist import --fields 2,1 --split IN x.rus`, `bash scripts/run.sh`, `tests/e2e/*.sh`, [part](docs/guide.md#some-part), ![x](https://example.org/x.png), `man zellist`|'
)
for case in "${cases[@]}"; do
  line=${case%%|*}
  wanted=${case#*|}
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$tree/scripts" "$tree/tests/e2e" "$tree/docs"
  touch "$tree/scripts/run.sh" "$tree/tests/e2e/a.sh"
  printf '# Guide\n\n## Some part\n' >"$tree/docs/guide.md"
  printf '%s\n' "$line" >"$tree/README.md"
  out=$(python3 "$checker" "$bin" "$tree" 2>&1)
  status=$?
  if [ -z "$wanted" ]; then
    [ $status -eq 0 ] || fail "the checker faults a good guide line '$line': $out"
  elif [ $status -ne 1 ] || [[ $out != *"$wanted"* ]]; then
    fail "the checker does not find the fault in '$line' (status $status, wanted '$wanted'): $out"
  fi
done

# A manual page's option that its program does not have.
rm -rf "$tree" && mkdir -p "$tree/man" && : >"$tree/README.md"
printf '.TH ZELSTART 1\n.B \\-\\-windows\n' >"$tree/man/zelstart.1"
out=$(python3 "$checker" "$bin" "$tree" 2>&1)
[[ $out == *"man/zelstart.1:2: --windows: not an option of zelstart"* ]] ||
  fail "the checker does not find --windows in a manual page: $out"

# The real guide.
if ! out=$(python3 "$checker" "$bin" "$source_dir" 2>&1); then
  echo "$out"
  fail "README.md or docs/*.md name what does not exist (above)"
fi
[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"
