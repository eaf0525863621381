#!/usr/bin/env bash
# Huge lists in a real terminal (a detached tmux session of 80 x 25): a 2 GB
# sparse list (zeros from end to end) is read through to the damaged-list
# message without freezing; Esc and SIGTERM work inside that long read, also
# the review's reading of its lists and of a huge answer history, and the
# converter's of a huge version-1.1 file; and a list too large for the memory
# the trainer may use ends it with a reason and status 1, not an abort.
# Usage: huge_lists.sh BIN_DIR   (exit 77: tmux is missing)
set -u
bin=${1:?usage: huge_lists.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program trainer "$bin" zelvora2
built_program converter "$bin" zelconv
begin_work

# A sanitizer build reads ten times slower and cannot run under a limit of
# virtual memory: it reads a smaller sparse list and skips the memory case.
sanitized=0
grep -qa __asan_init "$trainer" && sanitized=1
mkdir -p "$work/lists"
truncate -s "$([ $sanitized -eq 1 ] && echo 256M || echo 2G)" "$work/lists/sparse.rus" || exit 77
# 48 MB of commas: 24 million empty entries, far more than 200 MB can hold.
head -c 48000000 /dev/zero | tr '\0' ',' >"$work/lists/commas.rus"

# Runs PROGRAM [ARG] (under `limit`, a ulimit -v in KiB, when set) in the
# folder DIR of the case NAME's own session; its pid goes to $work/pid and
# its exit status to $work/status.
launch() {
  case_name=$1
  socket="$work/tmux-$1"
  sockets+=("$socket")
  rm -f "$work/status" "$work/pid" "$work/stderr"
  cat >"$work/run.sh" <<EOS
cd "$2"
${limit:+ulimit -v $limit}
TERM=xterm-256color sh -c 'echo \$\$ >"$work/pid"; exec "\$0" ${4:-}' "$3" 2>"$work/stderr"
echo "status=\$?" >"$work/status"
exec sleep 600
EOS
  tm new-session -d -x 80 -y 25 -s zel "sh '$work/run.sh'"
}
# Starts the trainer and goes to the file-management menu.
start() {
  launch "$1" "$work/lists" "$trainer"
  expect_screen "Press <Enter> to begin."
  tm send-keys -t zel Enter
  expect_screen "<2> do file management?"
  tm send-keys -t zel 2
  expect_screen "<1> make a new word list?"
}
# Views the list NAME (the loading panel comes up).
view() {
  tm send-keys -t zel 4
  expect_screen "Which file do you want to look at?"
  tm send-keys -t zel -l "$1"
  tm send-keys -t zel Enter
}
status_is() {
  wait_for_file "$work/status" 200
  [ "$(cat "$work/status" 2>/dev/null)" = "status=$1" ] ||
    fail "the trainer ended with $(cat "$work/status" 2>/dev/null || echo "no status"), not $1"
}

start read-through
view sparse
wait_tries=600 expect_screen "This file is damaged: it ends in the middle of an entry."
tm send-keys -t zel Escape
expect_screen "<4> look at a word list?"

start esc
view sparse
expect_screen "loading..."
tm send-keys -t zel Escape
expect_screen "<4> look at a word list?"

start sigterm
view sparse
expect_screen "loading..."
kill -TERM "$(cat "$work/pid")"
status_is 143

# A review reads every list of its folder and the answer history before its
# first screen: SIGTERM ends it inside a huge list or a huge history within
# a second.
review_sigterm() {
  rm -rf "$work/review"
  mkdir -p "$work/review"
  printf 'one,odin,two,dva,three,tri,four,cetyre,' >"$work/review/small.rus"
  truncate -s 2G "$work/review/$2"
  launch "review-sigterm-$1" "$work/review" "$trainer" --review
  wait_for_file "$work/pid"
  sleep 0.3
  [ -s "$work/status" ] && fail "the review ended before the signal: $(cat "$work/status")"
  kill -TERM "$(cat "$work/pid")"
  wait_for_file "$work/status" 20 || fail "SIGTERM did not end the review within a second"
  status_is 143
}
review_sigterm list sparse.rus
review_sigterm history zelvora.his
rm -rf "$work/review"

# The converter reads a whole version-1.1 file before it writes: SIGTERM
# ends it inside a huge one within a second.
mkdir -p "$work/old"
truncate -s 2G "$work/old/Russ9.dat"
launch converter-sigterm "$work/old" "$converter"
expect_screen "Type file number and press Enter:"
tm send-keys -t zel 9 Enter
sleep 0.3
[ -s "$work/status" ] && fail "the converter ended before the signal: $(cat "$work/status")"
kill -TERM "$(cat "$work/pid")"
wait_for_file "$work/status" 20 || fail "SIGTERM did not end the converter within a second"
status_is 143
rm -rf "$work/old"

if [ $sanitized -eq 0 ]; then
  limit=300000 start memory
  view commas
  status_is 1
  grep -qF "not enough memory to hold the list commas.rus" "$work/stderr" ||
    fail "standard error holds: $(cat "$work/stderr")"
fi

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
