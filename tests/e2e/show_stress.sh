#!/usr/bin/env bash
# --show-stress in a real terminal: a page of a marked list shows each
# stressed vowel with the combining acute U+0301 (as tmux keeps it: over the
# letter, no cell of its own); the Linux console's terminal type gets the
# vowel in reverse video instead; without the flag the page has no mark at all.
# Usage: show_stress.sh BIN_DIR   (exit 77: tmux or python3 is missing)
set -u
bin=${1:?usage: show_stress.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
command -v python3 >/dev/null 2>&1 || exit 77
built_program trainer "$bin" zelvora2
built_program zellist "$bin" zellist
begin_work

mkdir -p "$work/lists"
printf 'castle\tза\xcc\x81мок\nlock\tзамо\xcc\x81к\nin Russian\tпо-ру\xcc\x81сски\n' |
  "$zellist" import - "$work/lists/marks.rus" >/dev/null || { echo "FAIL: zellist import"; exit 1; }

# Starts the trainer with TERM $1 and the options $2 and shows the list.
show_list() {
  socket="$work/tmux-$((${#sockets[@]} + 1))"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel "cd '$work/lists' && TERM=$1 '$trainer' $2; sleep 600"
  expect_screen "Press <Enter> to begin."
  tm send-keys -t zel Enter
  expect_screen "<2> do file management?"
  tm send-keys -t zel 2
  expect_screen "<4>"
  tm send-keys -t zel 4
  tm send-keys -t zel -l marks
  tm send-keys -t zel Enter
  expect_screen "You are looking at marks.rus"
}

# The Russian of the page's rows 5 to 7, decomposed, a line each, with
# "+" for each acute (so that tmux's own composing does not matter).
russian_column() {
  screen_text | sed -n 5,7p | python3 -c '
import sys, unicodedata
for line in sys.stdin:
    word = unicodedata.normalize("NFD", line.rstrip("\n")).split("..")[-1]
    print(word.strip(" .\u2551").replace("\u0301", "+"))'
}

case_name="--show-stress"
show_list xterm-256color --show-stress
expected=$'зa+мoк\nзaмo+к\nпo-py+ccки'
[ "$(russian_column)" = "$expected" ] || fail "the marks are not over their vowels: $(russian_column)"
tm kill-server

case_name="without --show-stress"
show_list xterm-256color ""
[ "$(russian_column)" = $'зaмoк\nзaмoк\nпo-pyccки' ] || fail "the page is not as before: $(russian_column)"
tm kill-server

case_name="--show-stress on the Linux console"
show_list linux --show-stress
[ "$(russian_column)" = $'зaмoк\nзaмoк\nпo-pyccки' ] || fail "combining marks sent: $(russian_column)"
# The stressed vowels alone are in reverse video: one such cell a row.
reversed=$(tm capture-pane -e -p -t zel | sed -n 5,7p | python3 -c '
import re, sys
on = 0
for line in sys.stdin:
    for params in re.findall(r"\x1b\[([0-9;]*)m", line):
        on += "7" in params.split(";")
print(on)')
[ "$reversed" -eq 3 ] || fail "not three vowels in reverse video but $reversed"
tm kill-server

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
