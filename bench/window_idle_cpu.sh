#!/usr/bin/env bash
# CPU that zelvora2 --window uses while it waits for a key, on a private
# Xvfb display: 10 seconds at the title screen (text mode, the cursor
# blinking at 2 Hz, so the picture changes 40 times) and 10 seconds at the
# main menu (cursor hidden: nothing changes, so the program should not wake
# at all). Goals: under 3 ms with the blinking cursor, under 0.5 ms without.
# Also how long the program takes to end after SIGTERM, which reaches the
# wait as an event.
#
# The blinking is measured side by side with blink_yardstick (built next to
# the benchmarks), the least an X11 client can do for the same blink: both
# run on the one display over the same seconds, so their ratio holds on a
# busy machine, and the yardstick's figure is what a blink costs on this
# machine whatever the program does.
#
# CPU time is the scheduler's run time of all the program's threads
# (/proc/PID/task/*/schedstat, in nanoseconds); the clock-tick counts of
# /proc/PID/stat are too coarse for a few milliseconds.
#
# usage: bench/window_idle_cpu.sh BUILD/bin [SECONDS] [ROUNDS]
set -eu

bin=$(cd "$1" && pwd)
seconds=${2:-10}
rounds=${3:-3}
yardstick="$bin/../bench/blink_yardstick"
[ -x "$yardstick" ] || { echo "needs $yardstick (cmake --build BUILD --target blink_yardstick)"; exit 77; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/../tests/e2e/lib/display.sh"
trainer=""
blinker=""
cleanup() {
  [ -n "$trainer" ] && kill "$trainer" 2>/dev/null
  [ -n "$blinker" ] && kill "$blinker" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_display 1280x1024x24 /dev/null || { echo "Xvfb did not start"; exit 1; }

# CPU nanoseconds used so far by every thread of a process.
cpu_ns() {
  local total=0 task run
  for task in /proc/"$1"/task/*; do
    read -r run _ <"$task/schedstat" || run=0
    total=$((total + run))
  done
  echo "$total"
}

# CPU used by each of the given processes during the next `seconds`
# seconds, in milliseconds, on one line.
measure() {
  local pid before=() after=() i
  sleep 1  # let the screen settle
  for pid in "$@"; do before+=("$(cpu_ns "$pid")"); done
  sleep "$seconds"
  for pid in "$@"; do after+=("$(cpu_ns "$pid")"); done
  for i in "${!before[@]}"; do
    awk -v ns=$((after[i] - before[i])) 'BEGIN { printf "%.2f ", ns / 1e6 }'
  done
  echo
}

(cd "$work" && exec "$bin/zelvora2" --window </dev/null >/dev/null 2>&1) &
trainer=$!
window=$(timeout 20 xdotool search --sync --name '^zelvora2$' | head -n1)
xdotool windowfocus --sync "$window"

(exec "$yardstick" >/dev/null 2>&1) &
blinker=$!
timeout 20 xdotool search --sync --name '^blink_yardstick$' >/dev/null
xdotool windowfocus --sync "$window"

ratios=()
for round in $(seq "$rounds"); do
  read -r own theirs < <(measure "$trainer" "$blinker")
  ratio=$(awk -v a="$own" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  ratios+=("$ratio")
  echo "round $round: CPU while waiting ${seconds} s at the title screen (cursor blinking): $own ms; blink_yardstick $theirs ms; ratio $ratio"
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "blinking: median ratio to blink_yardstick $median; goal: under 3 ms in 10 s"
kill "$blinker"
blinker=""

xdotool key Return
echo "CPU while waiting ${seconds} s at the main menu (no cursor): $(measure "$trainer")ms; goal: under 0.5 ms in 10 s"

start=$(date +%s%N)
kill -TERM "$trainer"
while kill -0 "$trainer" 2>/dev/null && [ -d "/proc/$trainer/task" ] &&
  ! grep -q '^State:.*Z' "/proc/$trainer/status" 2>/dev/null; do
  sleep 0.005
done
end=$(date +%s%N)
wait "$trainer" || true
trainer=""
echo "time from SIGTERM to the end of the program: $(((end - start) / 1000000)) ms"
