#!/usr/bin/env bash
# The trainer's memory in a real terminal (a detached tmux session of
# 80 x 25), with the clock set by ZELVORA_NOW: a test from Russian to
# English on a list of four entries, one answered wrong, recorded in the
# device's own file history/ID.his (ID kept in the state folder); the next day `zelvora2 --review --new 0` asks only the missed
# card and ends on its summary; then `zelvora2 --progress` shows the list's
# cards and the answers of the last days in block characters.
# Usage: memory.sh BIN_DIR   (exit 77: tmux is missing)
set -u
bin=${1:?usage: memory.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program trainer "$bin" zelvora2
begin_work
runs=0

source "$(dirname "$0")/lib/small_list.sh"
mkdir -p "$work/lists"
write_small_list "$work/lists"

# Starts the trainer at time $1 with the arguments that follow.
start() {
  local now=$1
  shift
  rm -f "$work/status"
  cat >"$work/run.sh" <<EOF
cd "$work/lists"
TERM=xterm-256color XDG_STATE_HOME="$work/state" ZELVORA_NOW=$now "$trainer" $*
echo "status=\$?" >"$work/status"
exec sleep 600
EOF
  # A server of its own for every run.
  runs=$((runs + 1))
  socket="$work/tmux$runs"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel "sh '$work/run.sh'"
}

ended_well() {
  wait_for_file "$work/status"
  [ "$(cat "$work/status" 2>/dev/null)" = "status=0" ] ||
    fail "$1 ended with $(cat "$work/status" 2>/dev/null || echo "no status")"
}

case_name="test visit"
start 2026-12-01T09:00:00Z
expect_screen "Press <Enter> to begin."
begin_typed_test small
for question in 1 2 3 4; do
  expect_screen "Type your answer:" || break
  answer=$(english_for "$(question_prompt)")
  [ "$answer" = cat ] && answer=dog
  tm send-keys -t zel -l "$answer"
  tm send-keys -t zel Enter
  if [ $question -lt 4 ]; then
    expect_screen "for more vocabulary"
    tm send-keys -t zel Enter
    wait_for "Type your answer:" || true
  fi
done
expect_screen "You have completed all the Russian to English translations."
tm send-keys -t zel Escape
expect_screen "<1> translate from Russian to English?"
tm send-keys -t zel Escape
expect_screen "<Esc> quit?"
tm send-keys -t zel Escape
expect_screen "<1> test yourself?"
tm send-keys -t zel Escape
ended_well "the test visit"
device=$(sed -n 's/^id //p' "$work/state/zelvora/device" 2>/dev/null)
history="$work/lists/history/$device.his"
[ -n "$device" ] && [ -f "$history" ] || fail "no device file: $(ls -R "$work/lists" "$work/state" 2>&1)"
[ ! -e "$work/lists/zelvora.his" ] || fail "the old single history file was written"
[ "$(grep -c '^2	2026-12-01T09:00:00Z	small	' "$history" 2>/dev/null)" = 4 ] ||
  fail "$history does not hold the 4 answers: $(cat "$history" 2>/dev/null)"
grep -q '	cat	.*	ru-en	typed	lenient	wrong$' "$history" || fail "the wrong answer is not recorded"

case_name="review"
start 2026-12-02T09:00:00Z --review --new 0
expect_screen "<1> multiple answers and ignore punctuation,"
tm send-keys -t zel 1
expect_screen "<2>  to type in the answers?"
tm send-keys -t zel 2
expect_screen "Type your answer:"
[ "$(question_prompt)" = "кoт" ] || fail "the review asks \"$(question_prompt)\", not кoт"
tm send-keys -t zel -l cat
tm send-keys -t zel Enter
expect_screen "right" "Reviewing your cards." "There are no more words or phrases." \
  "You have reviewed every card of this session."
tm send-keys -t zel Enter
expect_screen "Review summary" "Cards reviewed:        1" "Score:                 100 %" \
  "The next card is due tomorrow, 2026-12-03." "Cards due on each of the next 14 days:" "█"
tm send-keys -t zel Enter
ended_well "the review"
[ "$(grep -c '^2	2026-12-02T09:00:00Z	small	cat	' "$history")" = 1 ] ||
  fail "the review's answer is not recorded"

case_name="progress"
start 2026-12-02T10:00:00Z --progress
expect_screen "Your progress" " new  learning  known" "Answers on each of the last 30 days:" \
  " 5 answers, 80 % right" "Press <Enter> to leave."
screen_text | grep -E "small +█+ +4 +4 +0" >/dev/null || fail "the list's bar and counts are not shown"
tm send-keys -t zel Enter
ended_well "the progress screen"

case_name="usage"
out=$("$trainer" --progress --review 2>&1)
[ $? -eq 2 ] || fail "--progress --review is not a usage error"
echo "$out" | grep -qF "Try 'zelvora2 --help' for more information." || fail "no pointer to --help: $out"
# In a terminal, so that it is the clock and not the missing terminal that
# ends the trainer.
case_name="a clock that is no time"
start soon --progress
wait_for_file "$work/status"
[ "$(cat "$work/status" 2>/dev/null)" = "status=2" ] ||
  fail "the trainer ended with $(cat "$work/status" 2>/dev/null || echo "no status"), not 2"
expect_screen "ZELVORA_NOW is not an ISO 8601 time: soon"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
