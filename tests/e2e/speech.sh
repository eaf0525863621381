#!/usr/bin/env bash
# --speak in a real terminal, heard through SDL's disk audio driver: a
# Russian question is spoken (its samples as long as the engine's own
# rendering of the word, with the list's stress), F2 says it again, nothing
# the libraries print reaches the screen; without an audio device the
# trainer says so after its title screen and again when it ends; an audio
# output that blocks on opening holds neither the first screen nor Ctrl-C;
# without --speak no audio library is loaded at all.
# Usage: speech.sh BIN_DIR   (exit 77: tmux, python3 or espeak-ng is missing)
set -u
bin=${1:?usage: speech.sh BIN_DIR}
source "$(dirname "$0")/lib/terminal.sh"
source "$(dirname "$0")/lib/small_list.sh"
require_tmux
command -v python3 >/dev/null 2>&1 || exit 77
python3 -c 'import ctypes; ctypes.CDLL("libespeak-ng.so.1")' 2>/dev/null || exit 77
built_program trainer "$bin" zelvora2
built_program zellist "$bin" zellist
begin_work
bursts="python3 $(cd "$(dirname "$0")" && pwd)/lib/bursts.py"

mkdir -p "$work/lists"
# A test takes four pairs: four of one marked word, whichever is asked.
printf 'already %s\tуже\xcc\x81\n' 1 2 3 4 | "$zellist" import - "$work/lists/one.rus" >/dev/null ||
  { echo "FAIL: zellist import"; exit 1; }
"$zellist" speak --wav "$work/lists/one.rus" "$work/reference" >/dev/null ||
  { echo "FAIL: zellist speak"; exit 1; }
expected=$($bursts "$work/reference/001.wav" | awk '{ total += $2 } END { print total }')
[ "${expected:-0}" -gt 2000 ] || { echo "FAIL: the engine's rendering has $expected samples"; exit 1; }

# Starts the trainer in the lists' folder with the environment and options
# given; its pid goes to $work/pid, its standard error to $work/stderr.
start() {
  rm -f "$work/pid" "$work/stderr" "$work/status"
  cat >"$work/run.sh" <<EOF2
cd "$work/lists"
env TERM=xterm-256color $1 sh -c 'echo \$\$ >"$work/pid"; exec "$trainer" $2' 2>"$work/stderr"
echo "status=\$?" >"$work/status"
exec sleep 600
EOF2
  socket="$work/tmux-$((${#sockets[@]} + 1))"
  sockets+=("$socket")
  tm new-session -d -x 80 -y 25 -s zel "sh '$work/run.sh'"
  expect_screen "Press <Enter> to begin."
}

audio_libraries() { grep -E 'libespeak|libSDL2|libasound' "/proc/$(cat "$work/pid")/maps" | awk '{ print $6 }' | sort -u; }

case_name="without --speak"
start "" ""
[ -z "$(audio_libraries)" ] || fail "libraries of speech loaded: $(audio_libraries)"
tm kill-server

case_name="--speak on the disk driver"
start "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw" "--speak"
audio_libraries | grep -q libespeak || fail "the engine is not loaded"
begin_typed_test one
expect_screen "Type your answer:"
sleep 1.2
tm send-keys -t zel F2
sleep 1.2
# Two utterances, each as long as the engine's rendering (which differs by
# some samples from one rendering to the next).
heard=$($bursts "$work/audio.raw")
[ "$(echo "$heard" | grep -c .)" -eq 2 ] || fail "not two utterances but: $heard"
echo "$heard" | while read -r _ length; do
  awk -v l="$length" -v e="$expected" 'BEGIN { exit (l > e * 0.97 && l < e * 1.03) ? 0 : 1 }' ||
    echo "FAIL: an utterance of $length samples, the engine renders $expected"
done | grep . && failures=$((failures + 1))
screen_text | grep -qiE 'critical|alsa|sdl' && fail "a library's message is on the screen"
[ -s "$work/stderr" ] && fail "standard error got: $(cat "$work/stderr")"
expect_screen "Type your answer:"  # F2 typed nothing
tm kill-server

case_name="--speak without an audio device"
start "SDL_AUDIODRIVER=none-such" "--speak"
# Said on the screen after the title, and again once the screens are gone.
# The devices open beside the title, in some milliseconds: a learner's
# Enter comes later than that, the test's waits for it.
sleep 1
tm send-keys -t zel Enter
expect_screen "No speech: no audio device" "Press <Enter> to go on."
[ -s "$work/stderr" ] && fail "standard error got, under the screens: $(cat "$work/stderr")"
tm send-keys -t zel Enter
expect_screen "<1> test yourself?"
tm send-keys -t zel Escape
wait_for_file "$work/status" || fail "the trainer did not end"
[ "$(grep -c . "$work/stderr")" -eq 1 ] && grep -q '^zelvora2: no speech: no audio device' "$work/stderr" ||
  fail "standard error is not one line of why: $(cat "$work/stderr")"
tm kill-server

# SDL's disk driver opens its file for writing, which a FIFO holds until a
# reader comes: the first screen and Ctrl-C do not wait for it.
case_name="--speak with an audio output that blocks on opening"
mkfifo "$work/fifo"
start "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/fifo" "--speak"
tm send-keys -t zel C-c
wait_for_file "$work/status" || fail "the first Ctrl-C did not end the trainer"
grep -q "status=130" "$work/status" || fail "ended with $(cat "$work/status"), not 130"
tm kill-server

# What is asked before the output opens is said once a reader comes.
case_name="--speak heard once a blocked output opens"
start "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/fifo" "--speak"
begin_typed_test one
expect_screen "Type your answer:"
cat "$work/fifo" >"$work/late.raw" &
reader=$!
sleep 1.5
heard=$($bursts "$work/late.raw" | grep -c .)
[ "$heard" -eq 1 ] || fail "not the one question heard, but $heard utterances"
tm kill-server
kill "$reader" 2>/dev/null
wait "$reader" 2>/dev/null

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
