#!/usr/bin/env bash
# A terminal that cannot place the cursor (TERM=dumb) is refused by every
# program: a clear message, exit status 1, the terminal as it was, and where
# there is a display, the hint to use --window.
# Usage: terminal_refusals.sh BUILD/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
[ -x "$bin/zelvora2" ] || { echo "skipped: programs not built"; exit 77; }

work=$(mktemp -d)
socket=zelvora-refusals-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# run NAME PROGRAM DISPLAY: the program in a pane with TERM=dumb; its
# standard error and exit status land in NAME.err and NAME.status.
run() {
  local name=$1 program=$2 display=$3
  tmux -L "$socket" new-session -d -s "$name" -x 80 -y 25 -c "$work" \
    "env -u WAYLAND_DISPLAY DISPLAY='$display' TERM=dumb '$bin/$program' 2> $name.err; echo \$? > $name.status; sleep 30"
  for _ in $(seq 100); do
    [ -s "$work/$name.status" ] && return 0
    sleep 0.1
  done
  echo "FAIL: $program with TERM=dumb did not end"
  tmux -L "$socket" capture-pane -p -t "$name"
  exit 1
}

for program in zelvora2 zelstart zelconv; do
  [ -x "$bin/$program" ] || continue
  run "$program-plain" "$program" ""
  run "$program-display" "$program" ":0"
  for name in "$program-plain" "$program-display"; do
    [ "$(cat "$work/$name.status")" = 1 ] || { echo "FAIL: $name: status $(cat "$work/$name.status")"; exit 1; }
    grep -qF "$program: the terminal type \"dumb\" cannot place the cursor" "$work/$name.err" ||
      { echo "FAIL: $name said:"; cat "$work/$name.err"; exit 1; }
  done
  if grep -qF -- "--window" "$work/$program-plain.err"; then
    echo "FAIL: $program hinted at --window without a display"; exit 1
  fi
  grep -qF "try '$program --window'" "$work/$program-display.err" ||
    { echo "FAIL: $program gave no --window hint with a display:"; cat "$work/$program-display.err"; exit 1; }
done
echo "ok"
