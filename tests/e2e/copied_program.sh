#!/usr/bin/env bash
# Only a program in its build folder finds the shipped files in the source
# tree: the trainer in build/bin starts in an empty folder (the letter
# pattern comes from the tree's data/), a copy of it elsewhere has no
# pattern and shows the failure for a missing file, as an installed program
# without its data would.
# Usage: copied_program.sh BUILD/bin   (exit 77: tmux is missing)
set -u
bin=$(cd "${1:?usage: copied_program.sh BIN_DIR}" && pwd)
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
begin_work
mkdir -p "$work/copy" "$work/lists"
cp "$bin/zelvora2" "$work/copy/"

for case_name in built copied; do
  trainer=$bin/zelvora2
  [ $case_name = copied ] && trainer=$work/copy/zelvora2
  socket=$work/tmux-$case_name
  sockets+=("$socket")
  status=$work/status-$case_name
  tm new-session -d -x 80 -y 25 -s zel \
    "cd '$work/lists' && TERM=xterm-256color '$trainer'; echo \$? >'$status'; sleep 600"
  expect_screen "Press <Enter> to begin." || continue
  tm send-keys -t zel Enter
  if [ $case_name = built ]; then
    expect_screen "<1> test yourself?"
  else
    expect_screen "There is no file with that number."
  fi
  # The trainer ends by Ctrl-C before its terminal goes and the copy is
  # removed, so no program is left running from a folder that is gone.
  tm send-keys -t zel C-c
  wait_for_file "$status" 200 || fail "the trainer did not end on Ctrl-C"
  tm kill-server >/dev/null 2>&1
done
exit $((failures > 0))
