#!/usr/bin/env bash
# zellist stress --write at a terminal asks for each word the dictionary
# marks two ways: the way typed is written, Enter leaves the word unmarked.
# Usage: stress_asked.sh BIN_DIR   (exit 77: tmux is missing)
set -u
bin=${1:?usage: stress_asked.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program zellist "$bin" zellist
begin_work

printf 'castle\n   зАмок\nlock\n   замОк\n' >"$work/dictionary.txt"
printf 'castle\tзамок\nlock\tзамок\n' | "$zellist" import - "$work/list.rus" >/dev/null ||
  { echo "FAIL: zellist import"; exit 1; }
socket="$work/tmux"
sockets+=("$socket")
tm new-session -d -x 80 -y 25 -s zel \
  "'$zellist' stress --write --dictionary '$work/dictionary.txt' '$work/list.rus' 2>'$work/err'; echo done >'$work/status'; sleep 600"
expect_screen "castle: замок" "1 за́мок  (under \"castle\")" "2 замо́к" "Which one (1-2, Enter leaves it)?"
tm send-keys -t zel 1 Enter
expect_screen "lock: замок"
tm send-keys -t zel Enter
wait_for_file "$work/status" || fail "zellist stress did not end"
[ "$("$zellist" export "$work/list.rus")" = $'castle\tза́мок\nlock\tзамок' ] ||
  fail "not the choice written: $("$zellist" export "$work/list.rus")"
grep -q "1 chosen, 1 left to choose" "$work/err" || fail "the report: $(cat "$work/err")"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
