#!/usr/bin/env bash
# Checks that includes point down the floors of the source tree: screen/ at
# the bottom, then letters/ and host/, then wordfile/, then stress/ and
# speech/, then the programs
# (trainer/, launcher/, converter/, zellist/ and the web page in web/), none
# of which includes another's folder. host/ calls no program's code; its one
# exception is an adapter that implements an interface of a floor above
# (host/history_files and the device identity it names its file by,
# host/device_identity: the answer history of trainer/memory; the speech
# engine, audio output and MP3 encoder of speech/).
#
# usage: bash scripts/check-includes.sh [SOURCE-DIR]
set -euo pipefail

cd "${1:-$(dirname "$0")/..}"

# folder: the folders its files may include besides its own
declare -A allowed=(
  [screen]=""
  [letters]="screen"
  [host]="screen"
  [wordfile]="screen host letters"
  [stress]="screen host letters wordfile"
  [speech]="screen host letters wordfile stress"
  [trainer]="screen host letters wordfile stress speech"
  [launcher]="screen host letters wordfile"
  [converter]="screen host letters wordfile"
  [zellist]="screen host letters wordfile stress speech"
  [web]="screen host letters wordfile stress speech trainer zellist"
)
# file (named without its .h or .cpp): what it may include besides its
# folder's allowance
declare -A adapters=(
  [host/history_files]="trainer/memory"
  [host/device_identity]="trainer/memory"
  [host/espeak_engine]="speech"
  [host/sdl_audio]="speech"
  [host/speech_host]="speech"
  [host/mp3_encoder]="speech"
)

failures=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r file; do
    while IFS= read -r included; do
      top=${included%%/*}
      [ "$top" = "$folder" ] && continue
      # Only the tree's own folders are checked; system headers are not.
      [ -n "${allowed[$top]+set}" ] || continue
      ok=false
      for below in ${allowed[$folder]}; do
        if [ "$top" = "$below" ]; then ok=true; fi
      done
      for prefix in ${adapters[${file%.*}]:-}; do
        case "$included" in "$prefix"/*) ok=true ;; esac
      done
      if ! $ok; then
        echo "$file includes $included: $folder/ may not include $top/"
        failures=$((failures + 1))
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$folder" \( -name '*.cpp' -o -name '*.h' \) -not -path '*/node_modules/*')
done

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) point up or across the floors"
  exit 1
fi
echo "includes point down"
