#!/usr/bin/env bash
# The seams between a sync engine and the programs that write lists, with
# two Syncthing instances on 127.0.0.1 (as sync_syncthing.sh runs them):
# device B edits a list in the trainer while device A adds a pair to it,
# which Syncthing renames over B's list in the middle of the walk; B's F
# then keeps B's version beside the list as a conflict copy (A's pair is
# on both devices), says so, and `zellist merge --remove-copy` joins the
# two on one device and the copy goes from both. A marks file changed on
# both sides joins its conflict copy with every mark of both. A copy (and its marks)
# that a peer delivers as links to files outside the folder is refused by
# zellist merge, with its reason.
# Usage: sync_conflicts.sh BIN_DIR   (exit 77: tmux or syncthing is missing)
set -u
bin=${1:?usage: sync_conflicts.sh BIN_DIR}
here=$(dirname "$0")
source "$here/lib/terminal.sh"
source "$here/lib/devices.sh"
source "$here/lib/syncthing.sh"
require_tmux
require_syncthing
built_program trainer "$bin" zelvora2
built_program zellist "$bin" zellist
begin_work
trap 'st_stop_all; cleanup' EXIT

st_two_devices
printf 'cat,\x91o\x98,dog,\x95\x9f\x8e,' >"$work/a/animals.rus"
case_name="first sync"
connected && in_sync

case_name="an edit while the sync brings a pair"
side_run B "$work/b" 2026-12-01T09:00:00Z
use_side B
expect_screen "Press <Enter> to begin."
tm send-keys -t zel Enter
expect_screen "<2> do file management?"
tm send-keys -t zel 2
expect_screen "<2> edit an existing word list?"
tm send-keys -t zel 2
expect_screen "Which file do you want to edit?"
tm send-keys -t zel -l animals
tm send-keys -t zel Enter
expect_screen "English:   cat"
tm send-keys -t zel k
expect_screen "English:   dog"
# Device A adds moth as the trainer's add flow does (an entry appended);
# Syncthing brings it to B by renaming its own file over B's list.
printf 'moth,mo\x8c\x9c,' >>"$work/a/animals.rus"
in_sync
grep -q moth "$work/b/animals.rus" || fail "the pair did not reach B: $(cat "$work/b/animals.rus")"
tm send-keys -t zel f
expect_screen "Another program changed animals.rus while you edited it." \
  "Your version is kept beside it as animal~1.rus."
tm send-keys -t zel Escape
expect_screen "<1> make a new word list?"
tm send-keys -t zel Escape
expect_screen "<1> test yourself?"
tm send-keys -t zel Escape
side_ended B
in_sync
copy=$(cd "$work/b" && ls animals.trainer-conflict-*.rus 2>/dev/null)
[ -n "$copy" ] && [ -f "$work/a/$copy" ] || fail "no conflict copy on both sides: $(ls "$work/a" "$work/b")"
for side in a b; do
  [ "$(cat "$work/$side/animals.rus")" = "$(printf 'cat,\x91o\x98,dog,\x95\x9f\x8e,moth,mo\x8c\x9c,')" ] ||
    fail "$side's list lost the pair: $(cat "$work/$side/animals.rus")"
done

case_name="merging the trainer's copy"
out=$("$zellist" merge --remove-copy "$work/b/animals.rus" "$work/b/$copy" 2>&1)
[ $? -eq 0 ] || fail "zellist merge: $out"
in_sync
for side in a b; do
  [ ! -e "$work/$side/$copy" ] || fail "the copy is still on $side"
  pairs=$("$zellist" export "$work/$side/animals.rus" | cut -f1 | tr '\n' ' ')
  [ "$pairs" = "cat dog moth " ] || fail "$side holds $pairs"
done

case_name="a marks file changed on both sides"
# Each side marks a pair of the list while they cannot reach each other:
# Syncthing keeps one marks file and sets the other aside.
printf 'castle,\x8ca\x94o\x91,lock,\x8ca\x94o\x91,' >"$work/a/castle.rus"
in_sync
st_apart
printf 'zelvora stress marks 1\ncastle\tза́мок\n' >"$work/a/castle.str"
sleep 1.1
printf 'zelvora stress marks 1\nlock\tзамо́к\n' >"$work/b/castle.str"
st_together
connected && in_sync
marks=$(cd "$work/a" && ls castle.sync-conflict-*.str 2>/dev/null)
[ -n "$marks" ] || fail "no conflict copy of the marks file: $(ls "$work/a")"
out=$("$zellist" merge --remove-copy "$work/a/castle.rus" "$work/a/$marks" 2>&1)
[ $? -eq 0 ] || fail "zellist merge of the marks: $out"
in_sync
for side in a b; do
  [ "$(cat "$work/$side/castle.str")" = "$(printf 'zelvora stress marks 1\nlock\tзамо́к\ncastle\tза́мок')" ] ||
    [ "$(cat "$work/$side/castle.str")" = "$(printf 'zelvora stress marks 1\ncastle\tза́мок\nlock\tзамо́к')" ] ||
    fail "$side's marks lost one: $(cat "$work/$side/castle.str")"
  [ ! -e "$work/$side/$marks" ] || fail "the marks' copy is still on $side"
done

case_name="a copy that a peer delivers as a link"
mkdir -p "$work/outside"
printf 'password,hunter2,' >"$work/outside/secret"
printf 'zelvora stress marks 1\nred\tкра́сный\n' >"$work/outside/marks"
printf 'red,\x8apac\x9b\xa3,' >"$work/a/colours.rus"
in_sync
copy=colours.sync-conflict-20261226-021500-ABCDEFG
ln -s "$work/outside/secret" "$work/a/$copy.rus"
ln -s "$work/outside/marks" "$work/a/$copy.str"
for ((i = 0; i < 200; i++)); do
  [ -L "$work/b/$copy.rus" ] && [ -L "$work/b/$copy.str" ] && break
  st_rest B POST "/rest/db/scan?folder=zelvora" >/dev/null 2>&1
  sleep 0.1
done
[ -L "$work/b/$copy.rus" ] || fail "Syncthing did not bring the links: $(ls -l "$work/b")"
before=$(cat "$work/b/colours.rus")
out=$("$zellist" merge --remove-copy "$work/b/colours.rus" "$work/b/$copy.rus" 2>&1)
[ $? -eq 1 ] || fail "zellist merge took the link: $out"
echo "$out" | grep -q "cannot read $work/b/$copy.rus: it is a symbolic link" ||
  fail "zellist merge does not name the link: $out"
[ "$(cat "$work/b/colours.rus")" = "$before" ] || fail "the list changed: $(cat "$work/b/colours.rus")"
[ ! -e "$work/b/colours.str" ] || fail "marks came through the link: $(cat "$work/b/colours.str")"
[ -L "$work/b/$copy.rus" ] || fail "the link was removed"

st_stop_all
if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
