#!/usr/bin/env bash
# Two machines that share one device identity (a home folder restored onto
# a second laptop) keep one lists' folder in sync through Syncthing: two
# instances on 127.0.0.1 only, as in sync_syncthing.sh. While they cannot
# reach each other both take a test, so both append to the same history
# file and Syncthing sets one side's file aside as
# ID.sync-conflict-....his. Then each side's --progress counts the answers
# of both, says on its notices page that two machines share the identity,
# and makes itself a new one; from then on answers at once leave no
# conflict copy, and both sides show every answer. Both instances are
# stopped at the end.
# Usage: sync_shared_identity.sh BIN_DIR   (exit 77: tmux or syncthing is missing)
set -u
bin=${1:?usage: sync_shared_identity.sh BIN_DIR}
here=$(dirname "$0")
source "$here/lib/terminal.sh"
source "$here/lib/small_list.sh"
source "$here/lib/devices.sh"
source "$here/lib/syncthing.sh"
require_tmux
require_syncthing
built_program trainer "$bin" zelvora2
begin_work
trap 'st_stop_all; cleanup' EXIT
started=$(date +%s.%N)

mkdir -p "$work/a" "$work/b" "$work/state-A/zelvora" "$work/state-B/zelvora"
write_small_list "$work/a"
# One identity on both machines.
printf 'id 00000000000000ab\nname laptop\n' >"$work/state-A/zelvora/device"
cp "$work/state-A/zelvora/device" "$work/state-B/zelvora/device"
st_two_devices

# Both sides take the test of the small list at once (four answers each).
both_take_the_test() {
  side_run A "$work/a" "$1"
  side_run B "$work/b" "$2"
  visit_begin A
  visit_begin B
  for question in 1 2 3 4; do
    visit_answer A $question
    visit_answer B $question
  done
  visit_end A
  visit_end B
}

# SIDE's progress screen at NOW: its chart's count, and its notices page
# when it has one.
progress_of() {
  local side=$1 now=$2 folder
  folder=$([ $side = A ] && echo "$work/a" || echo "$work/b")
  side_run $side "$folder" "$now" --progress
  expect_screen "Press <Enter> to leave." || return 1
  sleep 0.2
  screen_text >"$work/progress-$side"
  : >"$work/notices-$side"
  if grep -q "press <N> to read" "$work/progress-$side"; then
    tm send-keys -t zel n
    expect_screen "Notices" || return 1
    screen_text >"$work/notices-$side"
    tm send-keys -t zel Enter
    expect_screen "Press <Enter> to leave." || return 1
  fi
  tm send-keys -t zel Enter
  side_ended $side
}

id_of() { sed -n 's/^id //p' "$work/state-$1/zelvora/device"; }

case_name="first sync"
connected && in_sync

case_name="one identity, two machines, no connection"
st_apart
both_take_the_test 2026-12-01T09:00:00Z 2026-12-01T09:00:20Z
st_together
connected && in_sync
copy=$(cd "$work/a/history" && ls 00000000000000ab.sync-conflict-*.his 2>/dev/null)
[ -n "$copy" ] || fail "no conflict copy of the shared history: $(ls "$work/a/history")"

case_name="each side sees both machines' answers and makes itself a new identity"
for side in A B; do
  progress_of $side 2026-12-02T10:00:00Z
  grep -q " 8 answers, 75 % right" "$work/progress-$side" ||
    fail "$side's progress does not count both machines' answers: $(cat "$work/progress-$side")"
  sed 's/║//g' "$work/notices-$side" | tr -s ' \n' ' ' |
    grep -q "Two machines share this device's identity: history/$copy holds answers of the other. This one records as history/$(id_of $side).his from now on." ||
    fail "$side does not say the identity is shared: $(cat "$work/notices-$side")"
done
[ "$(id_of A)" != 00000000000000ab ] && [ "$(id_of B)" != 00000000000000ab ] &&
  [ "$(id_of A)" != "$(id_of B)" ] || fail "identities: A $(id_of A), B $(id_of B)"

case_name="answers at once after that"
both_take_the_test 2026-12-03T09:00:00Z 2026-12-03T09:00:20Z
in_sync
conflicts=$(cd "$work/a/history" && ls | grep sync-conflict | grep -v "^$copy\$")
[ -z "$conflicts" ] || fail "new conflict copies: $conflicts"
[ -s "$work/a/history/$(id_of A).his" ] && [ -s "$work/a/history/$(id_of B).his" ] ||
  fail "the new identities' files: $(ls "$work/a/history")"
for side in A B; do
  progress_of $side 2026-12-03T12:00:00Z
  grep -q " 16 answers, 75 % right" "$work/progress-$side" ||
    fail "$side's progress does not count every answer: $(cat "$work/progress-$side")"
  [ ! -s "$work/notices-$side" ] && ! grep -q "share" "$work/progress-$side" ||
    fail "$side still says something: $(cat "$work/progress-$side" "$work/notices-$side")"
done
cmp -s "$work/progress-A" "$work/progress-B" || fail "the two progress screens differ"

st_stop_all
left=$(pgrep -f "syncthing serve --home=$work" || true)
[ -z "$left" ] || fail "Syncthing is still running: $left"
echo "run time: $(python3 -c "print(round($(date +%s.%N) - $started, 1))") s"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
