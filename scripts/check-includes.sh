#!/usr/bin/env bash
# Checks that includes point down the floors of the source tree, room by
# room. screen/ is the bottom floor; then letters/ and the host's files;
# stress/ (pure); wordfile/ (the list format and its marks file, through the
# file layer); speech/; then the programs (trainer/, launcher/, converter/,
# zellist/ and the web page in web/), none of which includes another's
# folder. host/ and zellist/ are split into rooms by job, and a room may
# include only the rooms listed for it. host/ calls no program's code; its
# two adapter rooms implement interfaces of a floor above: host/storage the
# answer history of trainer/memory, host/speech the speech engine, audio
# output and sound encoder of speech/.
#
# usage: bash scripts/check-includes.sh [SOURCE-DIR]
set -euo pipefail

cd "${1:-$(dirname "$0")/..}"

# room: what its files may include besides their own room. An entry names a
# room, a folder of rooms ("zellist" allows every zellist/ room) or a part
# of one ("trainer/memory"). zellist/ itself is the room of its main.
declare -A allowed=(
  [screen]=""
  [letters]="screen"
  [stress]="screen letters"
  [host/files]="screen"
  [host/program]="screen host/files"
  [host/terminal]="screen host/program"
  [host/window]="screen host/program"
  [host/browser]="screen host/window host/terminal"
  [host/headless]="screen"
  [host/speech]="screen host/program host/window speech"
  [host/storage]="screen host/files trainer/memory"
  [wordfile]="screen letters stress host/files"
  [speech]="screen letters stress"
  [trainer]="screen letters stress wordfile speech host/files host/program host/speech host/storage"
  [launcher]="screen letters wordfile host/files host/program host/storage"
  [converter]="screen letters wordfile host/files host/program"
  [zellist/pairs]="screen letters stress wordfile host/files"
  [zellist/formats]="screen letters stress wordfile host/files zellist/pairs"
  [zellist/exports]="screen letters stress wordfile speech host/files zellist/pairs"
  [zellist/commands]="screen letters stress wordfile speech host/files host/program host/speech host/storage zellist/pairs zellist/formats zellist/exports"
  [zellist]="host/program zellist/commands"
  [web]="screen letters stress wordfile speech host/files host/program host/storage host/browser trainer zellist"
)

# The room of a path: the longest room that holds it ("" when none does).
room_of() {
  local path=$1 best="" room
  for room in "${!allowed[@]}"; do
    case "$path" in
      "$room"/*) [ ${#room} -gt ${#best} ] && best=$room ;;
    esac
  done
  echo "$best"
}


failures=0
tops=""
for room in "${!allowed[@]}"; do tops="$tops ${room%%/*}"; done
while IFS= read -r file; do
  own=$(room_of "$file")
  if [ -z "$own" ]; then
    echo "$file lies in no room: put it in one of its folder's rooms"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r included; do
    top=${included%%/*}
    # Only the tree's own folders are checked; system headers are not.
    [[ " $tops " == *" $top "* ]] || continue
    target=$(room_of "$included")
    [ "$target" = "$own" ] && continue
    ok=false
    for entry in ${allowed[$own]}; do
      if [[ "$included" == "$entry"/* ]]; then ok=true; fi
    done
    if ! $ok; then
      echo "$file includes $included: $own/ may include only: ${allowed[$own]:-nothing of the tree}"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(for top in $(printf '%s\n' $tops | sort -u); do
           [ -d "$top" ] && find "$top" \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*'
         done)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) point up or across the floors"
  exit 1
fi
echo "includes point down"
