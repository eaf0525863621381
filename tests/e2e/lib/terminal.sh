# Helpers for the end-to-end scripts that drive a program in a detached tmux
# session named "zel". The script sets `work` (a scratch folder) and
# `socket` (the tmux socket in use; every socket used goes into `sockets`),
# and may set `case_name` (shown in failures) and `wait_tries` (polls of
# 50 ms before a wait gives up, 100 unless set).

# Skips the script (status 77) on a machine without tmux.
require_tmux() { command -v tmux >/dev/null 2>&1 || exit 77; }

# Sets the variable $1 to the absolute path of program $3 in the build
# folder $2; fails the script when that program is not built.
built_program() {
  local path
  path="$(cd "$2" && pwd)/$3"
  [ -x "$path" ] || { echo "FAIL: $path is not built"; exit 1; }
  printf -v "$1" '%s' "$path"
}

# A UTF-8 locale and a fresh scratch folder `work`, removed on exit together
# with every tmux server the script started.
begin_work() {
  export LC_ALL=C.UTF-8
  work=$(mktemp -d)
  trap cleanup EXIT
}

sockets=()
socket=
case_name=
failures=0

tm() { tmux -f /dev/null -S "$socket" "$@"; }

cleanup() {
  for socket in "${sockets[@]}"; do tm kill-server >/dev/null 2>&1; done
  rm -rf "$work"
}

screen_text() { tm capture-pane -p -t zel 2>/dev/null; }

fail() {
  echo "FAIL${case_name:+ ($case_name)}: $*"
  echo "--- screen:"
  screen_text
  failures=$((failures + 1))
}

# Polls the screen until it shows the text (or stops showing it, with -not).
wait_for() {
  local negate=0
  if [ "$1" = "-not" ]; then negate=1; shift; fi
  local text=$1 i
  for ((i = 0; i < ${wait_tries:-100}; i++)); do
    if screen_text | grep -qF -- "$text"; then
      [ $negate -eq 0 ] && return 0
    else
      [ $negate -eq 1 ] && return 0
    fi
    sleep 0.05
  done
  return 1
}

# Polls until the file exists and is not empty, $2 times every 50 ms (100
# unless given).
wait_for_file() {
  local i
  for ((i = 0; i < ${2:-100}; i++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

expect_screen() {
  local text
  for text in "$@"; do
    wait_for "$text" || { fail "the screen does not show \"$text\""; return 1; }
  done
}
