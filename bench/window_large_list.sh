#!/usr/bin/env bash
# Loading a list of 100,000 entries in the window against the terminal, in
# one run: word_list_load_bench's terminal and window variants, under a
# pseudo-terminal (script) and on a private Xvfb display. Goal: the window
# within 1.5x of the terminal.
#
# usage: bench/window_large_list.sh BUILD   (the build folder)
set -eu

build=$(cd "$1" && pwd)
for tool in Xvfb script; do
  command -v "$tool" >/dev/null || { echo "needs $tool"; exit 77; }
done

work=$(mktemp -d)
source "$(dirname "$0")/../tests/e2e/lib/display.sh"
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_display 1280x1024x24 /dev/null || { echo "Xvfb did not start"; exit 1; }

# The terminal presenter draws into the pseudo-terminal; the figures go to
# a file of their own.
script -qc "'$build/bench/word_list_load_bench' --benchmark_filter='In(Terminal|Window)/100000' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_out='$work/figures.txt' --benchmark_out_format=console" /dev/null >/dev/null
grep -E "_(median|mean)" "$work/figures.txt"
awk '/In(Terminal|Window)\/100000_median/ { t[$1 ~ /Window/ ? "w" : "t"] = $2 }
  END { if (t["t"] > 0) printf "window / terminal (medians): %.2f; goal: within 1.5\n", t["w"] / t["t"] }' \
  "$work/figures.txt"
