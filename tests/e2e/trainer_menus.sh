#!/usr/bin/env bash
# Drives the built trainer in a real terminal (a detached tmux session of
# 80 x 25): the title screen, the main menu, the file-management menu and back
# out, a terminal made too small and enlarged again, the ways out (Esc,
# Ctrl-C, SIGTERM, a crash signal) and a stop with Ctrl-Z. Every way out must
# give the right exit status and leave the terminal's settings as they were.
# Usage: trainer_menus.sh BIN_DIR   (exit 77: tmux is missing)
set -u
bin=${1:?usage: trainer_menus.sh BIN_DIR}
# One tmux server per case: a server just killed may still hold its socket.
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program trainer "$bin" zelvora2
begin_work

# Starts the trainer in a fresh empty folder; the pane records the terminal's
# settings before and after, and the exit status.
start_trainer() {
  case_dir="$work/$1"
  mkdir -p "$case_dir/lists"
  cat >"$case_dir/run.sh" <<EOF
cd "$case_dir/lists"
stty -g >"$case_dir/stty.before"
TERM=xterm-256color "$trainer"
status=\$?
# The settings first: the test reads them as soon as the status is there.
stty -g >"$case_dir/stty.after"
echo "status=\$status" >"$case_dir/status"
exec sleep 600
EOF
  socket="$work/tmux-$1"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel "sh '$case_dir/run.sh'"
  expect_screen "Zelvora 2.0" "Press <Enter> to begin." "╔═══" "╠═══"
}

expect_end() {
  local want=$1
  wait_for_file "$case_dir/status" || { fail "the trainer did not end"; return; }
  [ "$(cat "$case_dir/status")" = "status=$want" ] ||
    fail "ended with $(cat "$case_dir/status"), expected status=$want"
  cmp -s "$case_dir/stty.before" "$case_dir/stty.after" ||
    fail "terminal settings not restored: $(cat "$case_dir/stty.before") became $(cat "$case_dir/stty.after")"
}

trainer_pid() { pgrep -P "$(tm display-message -p -t zel '#{pane_pid}')" zelvora2; }

# The menus, in colour, and out with Esc twice.
start_trainer menus
tm send-keys -t zel Enter
expect_screen "Do you want to" "<1> test yourself?" "<2> do file management?" "<Esc> quit?"
colours=$(tm capture-pane -p -e -t zel)
for sgr in 44 46 97; do
  grep -qE $'\e\\[([0-9;]*;)?'"$sgr"'(;[0-9;]*)?m' <<<"$colours" ||
    fail "the main menu shows no SGR $sgr (white on cyan and blue are expected)"
done
tm send-keys -t zel 2
expect_screen "<1> make a new word list?" "<4> look at a word list?"
tm send-keys -t zel Escape
wait_for -not "<1> make a new word list?" || fail "Esc left the file-management menu standing"
expect_screen "<2> do file management?"
tm send-keys -t zel Escape
expect_end 0

# Too small a terminal: a notice until it is enlarged, then the menu again.
start_trainer resize
tm send-keys -t zel Enter
expect_screen "<2> do file management?"
tm resize-window -t zel -x 70 -y 25
expect_screen "Zelvora needs a terminal of at least 80 x 25."
tm send-keys -t zel 2
sleep 0.2  # lets the trainer read the key before the terminal grows again
tm resize-window -t zel -x 80 -y 25
expect_screen "<2> do file management?"
screen_text | grep -qF "make a new word list" && fail "a key typed under the notice was taken"
tm send-keys -t zel C-c
expect_end 130

# SIGTERM at the file-management menu.
start_trainer term
tm send-keys -t zel Enter
expect_screen "<2> do file management?"
tm send-keys -t zel 2
expect_screen "<1> make a new word list?"
pid=$(trainer_pid)
if [ -n "$pid" ]; then kill -TERM "$pid"; else fail "no trainer process found"; fi
expect_end 143

# A crash signal: the terminal is restored before the trainer dies of it.
start_trainer crash
tm send-keys -t zel Enter
expect_screen "<2> do file management?"
pid=$(trainer_pid)
if [ -n "$pid" ]; then kill -SEGV "$pid"; else fail "no trainer process found"; fi
expect_end 139

# Ctrl-Z under a shell that keeps jobs: the shell gets the terminal back as
# it was, and fg brings the menu back drawn whole.
case_dir="$work/suspend"
mkdir -p "$case_dir/lists"
socket="$work/tmux-suspend"
sockets+=("$socket")
tm new-session -d -x 80 -y 25 -s zel \
  "env -i PATH='$PATH' HOME='$case_dir' TERM=xterm-256color PS1='READY\$ ' bash --norc --noprofile -i"
expect_screen 'READY$'
tm send-keys -t zel "cd '$case_dir/lists'; stty -g >../stty.before; clear" Enter
tm send-keys -t zel "'$trainer'" Enter
expect_screen "Press <Enter> to begin."
tm send-keys -t zel Enter
expect_screen "<2> do file management?"
tm send-keys -t zel C-z
expect_screen "Stopped"
tm send-keys -t zel "stty -g >../stty.after; clear; fg" Enter
expect_screen "<2> do file management?" "<Esc> quit?"
tm send-keys -t zel 2
expect_screen "<1> make a new word list?"
tm send-keys -t zel Escape
expect_screen "<2> do file management?"
tm send-keys -t zel Escape
expect_screen 'READY$'
tm send-keys -t zel 'echo "status=$?" >../status' Enter
expect_end 0

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
