#!/usr/bin/env bash
# Ending signals at the screens of the three programs, in a real terminal
# (a detached tmux session of 80 x 25): SIGINT, SIGTERM, SIGHUP and the
# other signals whose default ends a process (SIGUSR1, SIGALRM, SIGXCPU, a
# real-time signal, ...) each end the program with 128 + the signal's number
# (the launcher passes them on to the trainer it runs), the terminal's settings are
# afterwards what they were before the program started, and the files are
# as the program left them (the pairs confirmed before the signal stay in
# the list, no temporary file is left behind). SIGTSTP and then SIGCONT, on
# a text screen and on the graphics entry screen, stop the program and
# bring its screen back whole, even after the terminal was wiped meanwhile.
# Usage: signals.sh BIN_DIR   (exit 77: tmux or a program is missing)
set -u
bin=${1:?usage: signals.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
bin=$(cd "$bin" && pwd)
for program in zelvora2 zelstart zelconv; do
  [ -x "$bin/$program" ] || { echo "skipped: $program is not built"; exit 77; }
done

begin_work
# Waits are longer here: a machine busy with other tests is slow to start.
wait_tries=200

# Starts PROGRAM in a fresh folder holding a list of three entries; the
# pane records the terminal's settings before and after, and the status.
start() {
  case_name=$1
  local program=$2
  case_dir="$work/$case_name"
  mkdir -p "$case_dir/lists"
  printf 'one,odin,two,dva,three,tri,' >"$case_dir/lists/list.rus"
  cat >"$case_dir/run.sh" <<EOF
cd "$case_dir/lists"
stty -g >"$case_dir/stty.before"
PATH="$bin:\$PATH" TERM=xterm-256color "$bin/$program"
status=\$?
# The settings first: the test reads them as soon as the status is there.
stty -g >"$case_dir/stty.after"
echo "status=\$status" >"$case_dir/status"
exec sleep 600
EOF
  socket="$work/tmux-$case_name"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel "sh '$case_dir/run.sh'"
}

program_pid() {
  local shell_pid
  shell_pid=$(tm display-message -p -t zel '#{pane_pid}')
  pgrep -P "$shell_pid" -x "$1"
}

expect_end() {
  local want=$1
  wait_for_file "$case_dir/status" 200 || { fail "the program did not end"; return; }
  [ "$(cat "$case_dir/status")" = "status=$want" ] ||
    fail "ended with $(cat "$case_dir/status"), expected status=$want"
  cmp -s "$case_dir/stty.before" "$case_dir/stty.after" ||
    fail "terminal settings not restored: $(cat "$case_dir/stty.before") became $(cat "$case_dir/stty.after")"
  ls -A "$case_dir/lists" | grep -q '^\.zelvora-' && fail "a temporary file was left behind"
}

# Types KEYS (tmux key names), one at a time.
keys() {
  local key
  for key in "$@"; do
    tm send-keys -t zel "$key"
    sleep 0.03
  done
}

# One pair typed and confirmed on the entry screen.
pair() { keys "$1" Enter "$2" Enter Enter; }

# 128 + the signal's number (130 for INT).
status_of() { echo $((128 + $(kill -l "$1"))); }

send() {
  local program=$1 signal=$2 pid
  pid=$(program_pid "$program")
  if [ -z "$pid" ]; then fail "no $program process found"; return 1; fi
  kill -"$signal" "$pid"
  expect_end "$(status_of "$signal")"
}

# The trainer's screens, each with one of the signals.
start title zelvora2
expect_screen "Press <Enter> to begin." && send zelvora2 HUP

start main_menu zelvora2
expect_screen "Press <Enter> to begin." && keys Enter
expect_screen "<2> do file management?" && send zelvora2 INT

start file_menu zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 2
expect_screen "<1> make a new word list?" && send zelvora2 TERM

start name_prompt zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 2 1
expect_screen "Press <F1> to see the directory." && keys v e r
send zelvora2 HUP

# Two pairs confirmed, a third half typed: the list holds the two.
start entry_screen zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 2 1 n e w Enter Enter
expect_screen "Type English word or expression:"
pair cat kot
pair dog pes
keys s u n
expect_screen "sun_"  # every key before it has been taken
send zelvora2 INT
[ "$(cat "$case_dir/lists/new.rus")" = "$(printf 'cat,\x91o\x98,dog,\x97ec,')" ] ||
  fail "new.rus holds $(od -c "$case_dir/lists/new.rus" | head -3)"

# In the middle of an edit: the list stays as it was.
start edit_walk zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 2 2 l i s t Enter
expect_screen "<K> = keep" && keys D K
sleep 0.2
send zelvora2 TERM
[ "$(cat "$case_dir/lists/list.rus")" = "one,odin,two,dva,three,tri," ] || fail "list.rus changed"

start view zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 2 4 l i s t Enter
expect_screen "You are looking at list.rus" && send zelvora2 INT

start testing zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 1
expect_screen "exact and complete answers?" && send zelvora2 HUP

start converter zelconv
expect_screen "Type file number and press Enter:" && keys 1 2
send zelconv TERM

start launcher zelstart
expect_screen "Enter your choice:" && send zelstart INT

start launcher_hup zelstart
expect_screen "Enter your choice:" && send zelstart HUP

# While the launcher runs the trainer (under the command interpreter), an
# ending signal sent to the launcher is passed on: the trainer ends first,
# then the launcher, with 128 + the signal, the terminal restored.
for signal in TERM HUP; do
  start "launcher_trainer_$signal" zelstart
  expect_screen "Enter your choice:" && keys 3
  expect_screen "Press <Enter> to begin." || continue
  trainer_pid=$(pgrep -x zelvora2 -s "$(tm display-message -p -t zel '#{pane_pid}')")
  [ -n "$trainer_pid" ] || { fail "no zelvora2 process found"; continue; }
  send zelstart "$signal"
  kill -0 "$trainer_pid" 2>/dev/null && fail "the trainer still runs after the launcher ended"
done

# Every other signal whose default ends the process ends the program the
# same way, the terminal restored.
for signal in USR1 USR2 ALRM VTALRM PROF RTMIN; do
  start "other_$signal" zelvora2
  expect_screen "Press <Enter> to begin." && keys Enter
  expect_screen "<2> do file management?" && send zelvora2 "$signal"
done

start other_entry_screen zelvora2
expect_screen "Press <Enter> to begin." && keys Enter 2 1 n e w Enter Enter
expect_screen "Type English word or expression:"
pair cat kot
keys s u n
expect_screen "sun_"
send zelvora2 XCPU
[ "$(cat "$case_dir/lists/new.rus")" = "$(printf 'cat,\x91o\x98,')" ] ||
  fail "new.rus holds $(od -c "$case_dir/lists/new.rus" | head -3)"

start other_converter zelconv
expect_screen "Type file number and press Enter:" && send zelconv USR2

start other_launcher zelstart
expect_screen "Enter your choice:" && send zelstart ALRM

# SIGTSTP under a shell that keeps jobs: the program gives the terminal
# back and stops; the terminal is wiped meanwhile; fg continues it (SIGCONT)
# and the whole screen comes back, and the program still takes keys.
start_in_shell() {
  case_name=$1
  case_dir="$work/$case_name"
  mkdir -p "$case_dir/lists"
  socket="$work/tmux-$case_name"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel \
    "env -i PATH='$bin:$PATH' HOME='$case_dir' TERM=xterm-256color PS1='READY\$ ' bash --norc --noprofile -i"
  expect_screen 'READY$'
  tm send-keys -t zel "cd '$case_dir/lists'; stty -g >../stty.before; clear" Enter
  tm send-keys -t zel "zelvora2" Enter
}

# The shell has the terminal again: its status and settings, then the checks.
# The settings go first, since the checks read them as soon as the status
# is there.
expect_end_in_shell() {
  expect_screen 'READY$' || return
  tm send-keys -t zel 'status=$?; stty -g >../stty.after; echo "status=$status" >../status' Enter
  expect_end "$1"
}

stop_and_continue() {
  local pid tty
  pid=$(pgrep -f -x "zelvora2" -s "$(tm display-message -p -t zel '#{pane_pid}')")
  [ -n "$pid" ] || { fail "no zelvora2 process found"; return 1; }
  kill -TSTP "$pid"
  expect_screen "Stopped" || return 1
  tty=$(tm display-message -p -t zel '#{pane_tty}')
  printf '\033[2J\033[Hwiped' >"$tty"
  wait_for "wiped" || fail "the terminal could not be wiped"
  tm send-keys -t zel "fg" Enter
  expect_screen "$@"
  screen_text | grep -qF wiped && fail "the wiped text is still on the screen"
}

start_in_shell stop_menu
expect_screen "Press <Enter> to begin." && keys Enter 2
expect_screen "<1> make a new word list?"
stop_and_continue "<1> make a new word list?" "<2> edit an existing word list?" \
  "<4> look at a word list?" "<Esc> quit?"
keys Escape
expect_screen "<2> do file management?" && keys Escape
expect_end_in_shell 0

start_in_shell stop_entry
expect_screen "Press <Enter> to begin." && keys Enter 2 1 c o n t Enter Enter
expect_screen "Type English word or expression:"
pair cat kot
keys d o g
expect_screen "dog_"
stop_and_continue "Type English word or expression: dog_" "This file will be called:" \
  "<Esc> = save file and go to main menu"
keys Enter
expect_screen "Type Russian word or expression:"
keys p e s Enter Enter Escape
expect_screen "<1> make a new word list?" && keys Escape
expect_screen "<2> do file management?" && keys Escape
expect_end_in_shell 0
[ "$(cat "$case_dir/lists/cont.rus")" = "$(printf 'cat,\x91o\x98,dog,\x97ec,')" ] ||
  fail "cont.rus holds $(od -c "$case_dir/lists/cont.rus" | head -3)"

# With no shell to continue it, SIGTSTP would leave the program stopped for
# good: it goes on instead.
start no_job_control zelvora2
expect_screen "Press <Enter> to begin." && keys Enter
expect_screen "<2> do file management?"
kill -TSTP "$(program_pid zelvora2)"
sleep 0.2
keys 2
expect_screen "<1> make a new word list?" && send zelvora2 TERM

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
