#!/usr/bin/env bash
# Two devices keep one lists' folder in sync through Syncthing: two
# instances on 127.0.0.1 only (their own homes and ports; discovery, relays
# and NAT off) share a folder by device ID. A trainer on each side (tmux)
# takes a test of the same list at the same time; once Syncthing's REST API
# says both sides are in sync, no history file has a conflict copy, both
# sides' --progress show the answers of both, and their reviews see the
# same due dates. Then both sides add a different pair to the list while
# they cannot reach each other: Syncthing leaves a conflict copy, `zellist
# merge --remove-copy` makes one list of both on one side, and that list
# (without the copy) syncs back. Both instances are stopped at the end.
# Usage: sync_syncthing.sh BIN_DIR   (exit 77: tmux or syncthing is missing)
set -u
bin=${1:?usage: sync_syncthing.sh BIN_DIR}
here=$(dirname "$0")
source "$here/lib/terminal.sh"
source "$here/lib/small_list.sh"
source "$here/lib/devices.sh"
source "$here/lib/syncthing.sh"
require_tmux
require_syncthing
built_program trainer "$bin" zelvora2
built_program zellist "$bin" zellist
begin_work
trap 'st_stop_all; cleanup' EXIT
started=$(date +%s.%N)

st_two_devices
write_small_list "$work/a"

case_name="first sync"
connected && in_sync
[ -f "$work/b/small.rus" ] || fail "the list did not reach the second device"

case_name="two trainers at once"
side_run A "$work/a" 2026-12-01T09:00:00Z
side_run B "$work/b" 2026-12-01T09:00:20Z
visit_begin A
visit_begin B
for question in 1 2 3 4; do
  visit_answer A $question
  visit_answer B $question
done
visit_end A
visit_end B
in_sync
conflicts=$(find "$work/a" "$work/b" -name '*sync-conflict*')
[ -z "$conflicts" ] || fail "conflict copies: $conflicts"
[ "$(find "$work/a/history" -name '*.his' | wc -l)" = 2 ] ||
  fail "not one history file per device: $(ls "$work/a/history")"
[ ! -e "$work/a/zelvora.his" ] || fail "a device wrote the single history file"

case_name="both sides see every answer"
for side in A B; do
  folder=$([ $side = A ] && echo "$work/a" || echo "$work/b")
  side_screen $side "$folder" 2026-12-02T10:00:00Z "Press <Enter> to leave." --progress
  grep -q " 8 answers, 75 % right" "$work/screen-$side" ||
    fail "$side's progress does not show both devices' answers: $(cat "$work/screen-$side")"
done
cmp -s "$work/screen-A" "$work/screen-B" || fail "the two progress screens differ"
# Right after the test nothing is due: the screen says when the next card
# is, and the cards due on the next days, the same on both sides.
for side in A B; do
  folder=$([ $side = A ] && echo "$work/a" || echo "$work/b")
  side_screen $side "$folder" 2026-12-01T12:00:00Z "There is no card to review now." \
    --review --new 0
done
grep -q "The next card is due tomorrow, 2026-12-02." "$work/screen-A" ||
  fail "the review does not say the missed card is due tomorrow: $(cat "$work/screen-A")"
cmp -s "$work/screen-A" "$work/screen-B" || fail "the two sides' due dates differ"
# The review and the progress screens record nothing: the folders are as
# they were.
in_sync

case_name="a list changed on both sides"
st_apart
# Each adds a pair as the trainer's add flow does: an entry at the end.
printf 'dog,\x95\x9f\x8e,' >>"$work/a/small.rus"
sleep 1.1
printf 'milk,mo\x8bo\x90o,' >>"$work/b/small.rus"
st_together
connected && in_sync
# The newer change (the second side's) wins; the other side's list becomes
# the copy.
copy=$(cd "$work/a" && ls small.sync-conflict-*.rus 2>/dev/null)
[ -n "$copy" ] && [ -f "$work/b/$copy" ] || fail "no conflict copy of the list: $(ls "$work/a" "$work/b")"

case_name="merging the copy"
out=$("$zellist" merge --remove-copy "$work/a/small.rus" "$work/a/$copy" 2>&1)
[ $? -eq 0 ] || fail "zellist merge: $out"
echo "$out" | grep -q "1 pair added" || fail "zellist merge does not report the added pair: $out"
in_sync
for side in a b; do
  pairs=$("$zellist" export "$work/$side/small.rus" | cut -f1 | tr '\n' ' ')
  [ "$pairs" = "house cat table sugar milk dog " ] && [ ! -e "$work/$side/$copy" ] ||
    fail "$side holds $pairs and $(ls "$work/$side")"
done

st_stop_all
left=$(pgrep -f "syncthing serve --home=$work" || true)
[ -z "$left" ] || fail "Syncthing is still running: $left"
echo "run time: $(python3 -c "print(round($(date +%s.%N) - $started, 1))") s"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
