#!/usr/bin/env bash
# Each screen reaches the terminal in a few writes, not in one write for
# every cursor movement: over a slow link or to a busy terminal every write
# is a wake-up and often a packet. The trainer runs in tmux under strace,
# and the writes to its terminal are counted for the title screen, the main
# menu and the file-management menu.
# Usage: screen_writes.sh BIN_DIR   (exit 77: tmux or strace is missing)
set -u
bin=${1:?usage: screen_writes.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
command -v strace >/dev/null 2>&1 || { echo "skipped: strace is not installed"; exit 77; }
built_program trainer "$bin" zelvora2
begin_work

mkdir -p "$work/lists"
socket="$work/tmux"
sockets+=("$socket")
trace="$work/writes"
tm new-session -d -x 80 -y 25 -s zel \
  "cd '$work/lists' && TERM=xterm-256color strace -o '$trace' -e trace=write '$trainer'; sleep 600"

# grep -c prints 0 itself when nothing matches; nothing only when there is
# no trace yet.
writes_so_far() {
  local n
  n=$(grep -c '^write(1,' "$trace" 2>/dev/null)
  echo "${n:-0}"
}

# expect_screen_in WRITES TEXT: the screen shows TEXT, and since the last
# call it took at most WRITES writes to the terminal.
counted=0
expect_screen_in() {
  local most=$1 text=$2 now
  expect_screen "$text" || return
  sleep 0.3 # anything still on its way
  now=$(writes_so_far)
  if ((now - counted > most)); then
    fail "\"$text\" took $((now - counted)) writes to the terminal, expected at most $most"
  fi
  counted=$now
}

# The first screen also starts curses (the terminal's modes, the alternate
# screen); each later one is the screen itself and a change of the cursor.
expect_screen_in 6 "Press <Enter> to begin."
tm send-keys -t zel Enter
expect_screen_in 3 "do file management?"
tm send-keys -t zel 2
expect_screen_in 3 "edit an existing word list?"

[ "$failures" -eq 0 ] && echo "ok"
exit $((failures > 0))
