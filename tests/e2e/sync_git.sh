#!/usr/bin/env bash
# The lists' folder kept in git on two clones: both devices take a test of
# the same list (tmux), commit, and pull with --rebase before they push,
# twice over; no history file ever conflicts (each device appends only to
# its own), and both clones' --progress show every answer of both.
# Usage: sync_git.sh BIN_DIR   (exit 77: tmux or git is missing)
set -u
bin=${1:?usage: sync_git.sh BIN_DIR}
here=$(dirname "$0")
source "$here/lib/terminal.sh"
source "$here/lib/small_list.sh"
source "$here/lib/devices.sh"
require_tmux
command -v git >/dev/null 2>&1 || exit 77
built_program trainer "$bin" zelvora2
begin_work

g() {
  local clone=$1
  shift
  git -C "$work/$clone" -c user.name="$clone" -c user.email="$clone@example.org" \
    -c init.defaultBranch=main -c pull.rebase=true "$@"
}
git -c init.defaultBranch=main init -q --bare "$work/origin.git"
git -c init.defaultBranch=main clone -q "$work/origin.git" "$work/a" 2>/dev/null
write_small_list "$work/a"
g a add small.rus
g a commit -qm "the list"
g a push -q origin HEAD:main
git clone -q "$work/origin.git" "$work/b"

# One test on each clone, then each commits and syncs (A first).
round() {
  local day=$1 side clone
  for side in A B; do
    clone=$(echo $side | tr AB ab)
    side_run $side "$work/$clone" "2026-12-0${day}T09:00:00Z"
    visit_begin $side
    for question in 1 2 3 4; do visit_answer $side $question; done
    visit_end $side
    g "$clone" add -A
    g "$clone" commit -qm "answers of $side, day $day" || fail "$side has nothing to commit"
  done
  for clone in a b a; do
    out=$(g "$clone" pull -q origin main 2>&1) || fail "$clone cannot pull: $out"
    out=$(g "$clone" push -q origin HEAD:main 2>&1) || fail "$clone cannot push: $out"
  done
}
case_name="day 1"
round 1
case_name="day 2"
round 2

case_name="both clones see every answer"
[ "$(git -C "$work/a" rev-parse HEAD)" = "$(git -C "$work/b" rev-parse HEAD)" ] ||
  fail "the clones differ: $(git -C "$work/a" log --oneline) / $(git -C "$work/b" log --oneline)"
[ "$(ls "$work/a/history" | wc -l)" = 2 ] || fail "not one history file per device: $(ls "$work/a/history")"
grep -rl '^<<<<<<<' "$work/a" "$work/b" && fail "a file holds conflict marks"
for side in A B; do
  clone=$(echo $side | tr AB ab)
  side_screen $side "$work/$clone" 2026-12-02T18:00:00Z "Press <Enter> to leave." --progress
  grep -q " 16 answers, 75 % right" "$work/screen-$side" ||
    fail "$side's progress does not show both devices' answers of both days: $(cat "$work/screen-$side")"
done
cmp -s "$work/screen-A" "$work/screen-B" || fail "the two progress screens differ"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
