#!/usr/bin/env bash
# A whole testing visit in a real terminal (a detached tmux session of
# 80 x 25) on a list of four entries: typed answers from Russian to English,
# each read off the screen, one of them wrong; the results with the score
# and the missed entry; a retest of that entry; and out through the menus.
# Usage: testing_visit.sh BIN_DIR   (exit 77: tmux is missing)
set -u
bin=${1:?usage: testing_visit.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program trainer "$bin" zelvora2
begin_work
socket="$work/tmux"
sockets=("$socket")

source "$(dirname "$0")/lib/small_list.sh"
mkdir -p "$work/lists"
write_small_list "$work/lists"

cat >"$work/run.sh" <<EOF
cd "$work/lists"
TERM=xterm-256color "$trainer"
echo "status=\$?" >"$work/status"
exec sleep 600
EOF
tm new-session -d -x 80 -y 25 -s zel "sh '$work/run.sh'"
expect_screen "Press <Enter> to begin."
begin_typed_test small

asked=""
for question in 1 2 3 4; do
  expect_screen "Type your answer:" || break
  prompt=$(question_prompt)
  answer=$(english_for "$prompt")
  [ "$answer" = "?" ] && fail "question $question shows an unknown prompt \"$prompt\""
  case " $asked " in *" $answer "*) fail "\"$answer\" was asked twice" ;; esac
  asked="$asked $answer"
  # cat is answered wrong, sugar in the lenient style's capitals.
  typed=$answer
  [ "$answer" = cat ] && typed=dog
  [ "$answer" = sugar ] && typed="Sugar!"
  if [ $question = 1 ]; then
    # Alt+u (Esc and u at once) neither leaves the question nor types; both
    # erase bytes (DEL and Ctrl-H) are Backspace.
    tm send-keys -t zel M-u
    tm send-keys -t zel -l "ab"
    tm send-keys -t zel BSpace
    tm send-keys -t zel C-h
    sleep 0.2
    screen_text | grep -qF "Type your answer:" || fail "Alt+u left the question"
  fi
  tm send-keys -t zel -l "$typed"
  tm send-keys -t zel Enter
  if [ "$answer" = cat ]; then
    expect_screen "wrong" "To translate:" "Your answer was:" "dog"
  else
    expect_screen "right" "The correct answer is:"
  fi
  if [ $question -lt 4 ]; then
    expect_screen "Press  <Enter>  for more vocabulary or   <Esc>   for the menu."
    tm send-keys -t zel Enter
    wait_for "Type your answer:" || true
  fi
done
expect_screen "You have completed all the Russian to English translations." \
  "Press <Enter> to change to English to Russian translations."
tm send-keys -t zel Escape
expect_screen "<1> translate from Russian to English?"
tm send-keys -t zel 1
sleep 0.2
screen_text | grep -qF "Type your answer:" && fail "the finished direction started again"
tm send-keys -t zel Escape
expect_screen "<2> look at your test results?"

tm send-keys -t zel 2
expect_screen "You answered 4 questions.  You got 3 correct.  You scored  75 %." \
  "The following vocabulary was missed:"
# The missed entry, from Russian to English: the prompt, full stops, the answer.
screen_text | sed -n 8p | grep -qE "кoт\.+cat" || fail "row 8 does not list кoт ... cat"
tm send-keys -t zel Enter
expect_screen "<3> go over missed vocabulary?"

tm send-keys -t zel 3
expect_screen "<1> translate from Russian to English?"
tm send-keys -t zel 1
expect_screen "Type your answer:"
[ "$(question_prompt)" = "кoт" ] || fail "the retest asks \"$(question_prompt)\", not кoт"
tm send-keys -t zel -l cat
tm send-keys -t zel Enter
expect_screen "right" "Retesting missed vocabulary." \
  "You have been quizzed on all available combinations."
tm send-keys -t zel Enter
expect_screen "<2> look at your test results?"
tm send-keys -t zel 2
expect_screen "You scored  75 %."  # the retest left the score alone
tm send-keys -t zel Enter
expect_screen "<Esc> quit?"
tm send-keys -t zel Escape
expect_screen "<1> test yourself?"
tm send-keys -t zel Escape

wait_for_file "$work/status"
[ "$(cat "$work/status" 2>/dev/null)" = "status=0" ] ||
  fail "the trainer ended with $(cat "$work/status" 2>/dev/null || echo "no status")"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
