#!/usr/bin/env bash
# Two trainers on one list, each in its own real terminal (detached tmux
# sessions of 80 x 25): the first adds to verbs.rus and stays on the entry
# screen; the second, asked to edit the same list, says that it is in use
# and goes back to its menu with the list untouched. Once the first has
# left, the second edits the list (F) and every pair the first confirmed is
# still in it.
# Usage: two_trainers.sh BIN_DIR   (exit 77: tmux is missing)
set -u
bin=${1:?usage: two_trainers.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program trainer "$bin" zelvora2
begin_work

mkdir -p "$work/lists"
original=$(printf 'house,\x86o\x94,')
printf '%s' "$original" >"$work/lists/verbs.rus"

# One tmux server per trainer; `on NAME` makes the helpers talk to it.
on() {
  socket="$work/tmux-$1"
  case_name=$1
}
start() {
  on "$1"
  sockets+=("$socket")
  cat >"$work/run-$1.sh" <<EOS
cd "$work/lists"
TERM=xterm-256color "$trainer"
echo "status=\$?" >"$work/status-$1"
exec sleep 600
EOS
  tm new-session -d -x 80 -y 25 -s zel "sh '$work/run-$1.sh'"
  expect_screen "Press <Enter> to begin."
  tm send-keys -t zel Enter
  expect_screen "<2> do file management?"
  tm send-keys -t zel 2
  expect_screen "<1> make a new word list?"
}
type_line() {
  tm send-keys -t zel -l "$1"
  tm send-keys -t zel Enter
}
# One pair typed and confirmed on the entry screen (Russian as phonetic keys).
add_pair() {
  expect_screen "Type English word or expression:"
  type_line "$1"
  expect_screen "Type Russian word or expression:"
  type_line "$2"
  expect_screen "O.K. to save?"
  tm send-keys -t zel Enter
  expect_screen "Type English word or expression:"
}

start first
start second

on first
tm send-keys -t zel 3
expect_screen "Which file do you want to add to?"
type_line verbs
add_pair dog pes

on second
tm send-keys -t zel 2
expect_screen "Which file do you want to edit?"
type_line verbs
expect_screen "The file verbs.rus is in use by another program." "It has not been changed."
tm send-keys -t zel Escape
expect_screen "<2> edit an existing word list?"

on first
add_pair cat kot
tm send-keys -t zel Escape
expect_screen "<3> add to an existing word list?"

on second
tm send-keys -t zel 2
expect_screen "Which file do you want to edit?"
type_line verbs
expect_screen "You are editing:" "English:   house"
tm send-keys -t zel F
expect_screen "Press <Enter> to return to the main menu."
tm send-keys -t zel Enter
expect_screen "<2> edit an existing word list?"

expected="${original}$(printf 'dog,\x97ec,cat,\x91o\x98,')"
[ "$(cat "$work/lists/verbs.rus")" = "$expected" ] ||
  fail "verbs.rus holds $(od -c "$work/lists/verbs.rus" | head -3)"

for name in first second; do
  on "$name"
  tm send-keys -t zel Escape
  expect_screen "<1> test yourself?"
  tm send-keys -t zel Escape
  wait_for_file "$work/status-$name"
  [ "$(cat "$work/status-$name" 2>/dev/null)" = "status=0" ] ||
    fail "the $name trainer ended with $(cat "$work/status-$name" 2>/dev/null || echo "no status")"
done

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
