#!/usr/bin/env bash
# The launcher in a window (a private X server), as the desktop entry starts
# it (--window --user-folder): choice 3 opens the trainer's own window, and
# SIGTERM sent to the launcher then ends the trainer and the launcher, the
# launcher with status 143.
# usage: launcher_window_signal.sh BUILD/bin   (exit 77: Xvfb or xdotool is missing)
set -u
bin=$(cd "$1" && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/lib/display.sh"
launcher=""
trainer=""
cleanup() {
  [ -n "$launcher" ] && kill -KILL "$launcher" 2>/dev/null
  [ -n "$trainer" ] && kill -KILL "$trainer" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_display 1024x768x24 "$work/xvfb.log" || { echo "skipped: Xvfb did not start"; exit 77; }
printf 'leak:libdbus-1.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export XDG_DATA_HOME=$work/data
export PATH=$bin:$PATH

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The first window of the process $1, waited for up to 10 s.
window_of() {
  local window="" _
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$1" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  echo "$window"
}

"$bin/zelstart" --window --user-folder </dev/null >/dev/null 2>&1 &
launcher=$!
window=$(window_of "$launcher")
[ -n "$window" ] || { echo "FAIL: the launcher opened no window"; exit 1; }
xdotool windowfocus --sync "$window" 2>/dev/null
sleep 0.3
xdotool key 3
for _ in $(seq 100); do
  trainer=$(pgrep -x zelvora2 -P "$(pgrep -P "$launcher" | head -n1)" 2>/dev/null | head -n1)
  [ -n "$trainer" ] && [ -n "$(xdotool search --pid "$trainer" 2>/dev/null)" ] && break
  sleep 0.1
done
if [ -z "$trainer" ]; then
  fail "choice 3 started no trainer window"
else
  kill -TERM "$launcher"
  status=""
  for _ in $(seq 20); do
    kill -0 "$launcher" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$launcher" 2>/dev/null; then
    fail "the launcher did not end within a second of SIGTERM"
  else
    wait "$launcher"
    status=$?
    launcher=""
    [ "$status" = 143 ] || fail "the launcher ended with status $status, not 143"
  fi
  kill -0 "$trainer" 2>/dev/null && fail "the trainer still runs"
fi
[ $failures -eq 0 ] || exit 1
echo "ok"
