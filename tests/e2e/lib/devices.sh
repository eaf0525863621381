# Helpers for the end-to-end scripts that run the trainer as several
# devices: each side has its own lists' folder, its own state folder (so
# its own device identity and history file) and its own tmux server, and
# takes the testing visit of memory.sh (Russian to English, typed answers,
# lenient; "cat" answered "dog"). Needs lib/terminal.sh and
# lib/small_list.sh, and `trainer`.
#   side_run SIDE FOLDER NOW [ARGS...]   starts the trainer for SIDE
#   side_ended SIDE                      waits for it to end with status 0
#   visit_begin SIDE / visit_answer SIDE N / visit_end SIDE

# Uses SIDE's tmux server (the one of its latest run) for the helpers of
# lib/terminal.sh.
side_runs=0
use_side() {
  local current="socket_$1"
  socket=${!current}
}

side_run() {
  local side=$1 folder=$2 now=$3
  shift 3
  rm -f "$work/status-$side"
  cat >"$work/run-$side.sh" <<EOS
cd "$folder"
TERM=xterm-256color XDG_STATE_HOME="$work/state-$side" ZELVORA_NOW=$now "$trainer" $*
echo "status=\$?" >"$work/status-$side"
exec sleep 600
EOS
  # A server of its own for every run.
  side_runs=$((side_runs + 1))
  printf -v "socket_$side" '%s' "$work/tmux$side_runs"
  use_side "$side"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel "sh '$work/run-$side.sh'"
}

side_ended() {
  wait_for_file "$work/status-$1"
  [ "$(cat "$work/status-$1" 2>/dev/null)" = "status=0" ] ||
    fail "$1 ended with $(cat "$work/status-$1" 2>/dev/null || echo "no status")"
}

visit_begin() {
  use_side "$1"
  expect_screen "Press <Enter> to begin." || return 1
  tm send-keys -t zel Enter
  expect_screen "<1> test yourself?" || return 1
  tm send-keys -t zel 1
  expect_screen "<1> multiple answers and ignore punctuation," || return 1
  tm send-keys -t zel 1
  expect_screen "Enter file name or number:" || return 1
  tm send-keys -t zel -l small
  tm send-keys -t zel Enter
  expect_screen "<2>  to type in the answers?" || return 1
  tm send-keys -t zel 2
  expect_screen "<1> translate from Russian to English?" || return 1
  tm send-keys -t zel 1
}

# Answers question N of 4 (and leads on to the next).
visit_answer() {
  use_side "$1"
  expect_screen "Type your answer:" || return 1
  local answer
  answer=$(english_for "$(question_prompt)")
  [ "$answer" = cat ] && answer=dog
  tm send-keys -t zel -l "$answer"
  tm send-keys -t zel Enter
  if [ "$2" -lt 4 ]; then
    expect_screen "for more vocabulary" || return 1
    tm send-keys -t zel Enter
  fi
}

visit_end() {
  use_side "$1"
  expect_screen "You have completed all the Russian to English translations." || return 1
  local key
  for key in "<1> translate from Russian to English?" "<Esc> quit?" "<1> test yourself?"; do
    tm send-keys -t zel Escape
    expect_screen "$key" || return 1
  done
  tm send-keys -t zel Escape
  side_ended "$1"
}

# The screen SIDE's trainer shows for ARGS at NOW once it has drawn TEXT,
# then Enter to leave it.
side_screen() {
  local side=$1 folder=$2 now=$3 text=$4
  shift 4
  side_run "$side" "$folder" "$now" "$@"
  expect_screen "$text" || return 1
  sleep 0.2
  screen_text >"$work/screen-$side"
  tm send-keys -t zel Enter
  side_ended "$side"
}
