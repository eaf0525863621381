#!/usr/bin/env bash
# The launcher in a real terminal (tmux): its menu, key 3 starting the built
# trainer (title, Enter, main menu, Esc ends it), the menu drawn again, and
# X ending the launcher with status 0. Then, with stand-in trainers beside a
# copy of the launcher: NOW LOADING stays on the launcher's screen until the
# trainer draws; keys typed ahead of the trainer or left when it ends are
# dropped; a zelvora2 in the current folder is never run; a trainer that
# fails, or is missing, is reported on the launcher's own screen (what it
# wrote on standard error never lands on the menu) until a key, and the
# menu comes back whole (SIGTERM there ends the launcher).
# Usage: launcher_terminal.sh BUILD/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
[ -x "$bin/zelstart" ] && [ -x "$bin/zelvora2" ] || { echo "skipped: programs not built"; exit 77; }

work=$(mktemp -d)
socket=zelvora-launcher-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

screen_text() { tmux -L "$socket" capture-pane -p -t "$1"; }

# Waits until the pane shows the text; fails after about ten seconds.
wait_for() {
  local pane=$1 text=$2
  for _ in $(seq 100); do
    if screen_text "$pane" | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
  done
  echo "FAIL: \"$text\" did not appear in $pane. The screen was:"
  screen_text "$pane"
  exit 1
}

# Starts zelstart in a pane of 80 x 25 in the given folder; the pane keeps
# the exit status in the file "status" there.
start() {
  local pane=$1 folder=$2
  tmux -L "$socket" new-session -d -s "$pane" -x 80 -y 25 -c "$folder" \
    "env PATH='$bin:/usr/bin:/bin' TERM=xterm-256color '$bin/zelstart'; echo \$? > status; sleep 60"
  for _ in $(seq 50); do
    if screen_text "$pane" | grep -q "presenter is not built"; then
      echo "skipped: the terminal presenter is not built yet"
      exit 77
    fi
    if screen_text "$pane" | grep -qF "Enter your choice:"; then return 0; fi
    sleep 0.1
  done
  wait_for "$pane" "Enter your choice:"
}

keys() { tmux -L "$socket" send-keys -t "$1" "${@:2}"; }

wait_status() {
  local file=$1 expected=$2
  for _ in $(seq 100); do
    if [ -s "$file" ]; then break; fi
    sleep 0.1
  done
  local status
  status=$(cat "$file" 2>/dev/null)
  if [ "$status" != "$expected" ]; then
    echo "FAIL: exit status '$status', expected $expected"
    exit 1
  fi
}

# The real trainer.
mkdir "$work/lists"
start launcher "$work/lists"
wait_for launcher "3.) Run the Zelvora program."
keys launcher 3
wait_for launcher "Press <Enter> to begin."
keys launcher Enter
wait_for launcher "<2> do file management?"
keys launcher Escape
wait_for launcher "Enter your choice:"
wait_for launcher "ZELVORA 2.0"
keys launcher X
wait_status "$work/lists/status" 0

# Stand-in trainers beside a copy of the launcher, which finds them first.
# The current folder holds a zelvora2 of its own that must never run.
app=$work/app
mkdir "$app" "$work/slow"
cp "$bin/zelstart" "$app/"
printf '#!/bin/sh\necho downloaded >> ran\n' > "$work/slow/zelvora2"
chmod +x "$work/slow/zelvora2"
printf '#!/bin/sh\nsleep 1.5\necho installed >> ran\n' > "$app/zelvora2"
chmod +x "$app/zelvora2"
bin=$app start slow "$work/slow"
keys slow 3
sleep 0.7
# While the trainer loads, the launcher's screen is still there.
screen_text slow | grep -qF "NOW LOADING" || { echo "FAIL: NOW LOADING was not seen"; screen_text slow; exit 1; }
screen_text slow | grep -qF "ZELVORA 2.0" || { echo "FAIL: the menu went while loading"; screen_text slow; exit 1; }
# A key typed while the trainer runs (and not read by it) is dropped.
keys slow x
wait_for slow "Enter your choice:"
for _ in $(seq 30); do [ -s "$work/slow/ran" ] && break; sleep 0.1; done
sleep 0.5
[ ! -e "$work/slow/status" ] || { echo "FAIL: a key typed during the trainer ended the launcher"; exit 1; }
# 3 and x at once: x was typed ahead of the trainer, and is dropped too.
keys slow 3x
for _ in $(seq 50); do [ "$(grep -c installed "$work/slow/ran")" = 2 ] && break; sleep 0.1; done
wait_for slow "Enter your choice:"
sleep 0.5
[ ! -e "$work/slow/status" ] || { echo "FAIL: a key typed ahead of the trainer ended the launcher"; exit 1; }
[ "$(cat "$work/slow/ran")" = "$(printf 'installed\ninstalled')" ] || {
  echo "FAIL: the trainers that ran were:"; cat "$work/slow/ran"; exit 1; }
keys slow X
wait_status "$work/slow/status" 0

# A trainer that fails.
mkdir "$work/failing"
printf '#!/bin/sh\necho "zelvora2: cannot start" >&2\nexit 3\n' > "$app/zelvora2"
chmod +x "$app/zelvora2"
bin=$app start failing "$work/failing"
keys failing 3
wait_for failing "zelvora2 ended with status 3."
wait_for failing "zelvora2: cannot start"
wait_for failing "Press any key to return to the menu."
keys failing Enter
wait_for failing "Enter your choice:"
keys failing Escape
wait_status "$work/failing/status" 0
# SIGTERM while that report waits for a key ends the launcher at once.
mkdir "$work/failing2"
bin=$app start failing2 "$work/failing2"
keys failing2 3
wait_for failing2 "Press any key to return to the menu."
pane_pid=$(tmux -L "$socket" display-message -p -t failing2 '#{pane_pid}')
kill -TERM "$(pgrep -P "$pane_pid" -x zelstart)"
for _ in $(seq 10); do [ -s "$work/failing2/status" ] && break; sleep 0.1; done
wait_status "$work/failing2/status" 143

# No trainer beside the launcher nor along PATH (one in the current folder
# is never run): the launcher says so, and its menu comes back unscrolled.
if ! PATH=/usr/bin:/bin command -v zelvora2 >/dev/null; then
  rm "$app/zelvora2"
  mkdir "$work/missing"
  printf '#!/bin/sh\necho downloaded >> ran\n' > "$work/missing/zelvora2"
  chmod +x "$work/missing/zelvora2"
  bin=$app start missing "$work/missing"
  keys missing 3
  wait_for missing "The trainer zelvora2 was not found."
  wait_for missing "/bin/sh: 1: zelvora2: not found"
  keys missing Enter
  wait_for missing "Enter your choice:"
  menu=$(screen_text missing)
  printf '%s\n' "$menu" | head -1 | grep -q "^╔══" &&
    printf '%s\n' "$menu" | sed -n 25p | grep -q "^╚══" || {
    echo "FAIL: the menu came back moved:"; printf '%s\n' "$menu"; exit 1; }
  ! printf '%s\n' "$menu" | grep -q "not found" || { echo "FAIL: the shell's line is on the menu"; exit 1; }
  [ ! -e "$work/missing/ran" ] || { echo "FAIL: the zelvora2 of the current folder ran"; exit 1; }
  keys missing X
  wait_status "$work/missing/status" 0
fi
echo "ok"
