#!/usr/bin/env bash
# The bash completion of the four programs, run against the built ones:
# options come from their --help, zellist's commands and separators, and
# the trainer's list names from the folder. Exit 77 without bash-completion.
# Usage: completion.sh BUILD/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
if [ ! -f /usr/share/bash-completion/bash_completion ]; then
  echo "skipped: bash-completion is not installed"
  exit 77
fi
export PATH=$bin:$PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
touch verbs.rus FOOD.RUS notes.txt

# shellcheck disable=SC1091
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1091
source "$source_dir/completion/zelvora.bash"

failures=0
# complete LINE EXPECTED...: the words offered for the last word of LINE
# hold each EXPECTED (a leading ! means: must not hold it).
complete_line() {
  local line=$1
  shift
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed 's/.*-F \([^ ]*\).*/\1/')
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  local want
  for want in "$@"; do
    local negate=0
    if [[ $want == !* ]]; then negate=1; want=${want#!}; fi
    local found=0 word
    for word in "${COMPREPLY[@]}"; do [[ $word == "$want" ]] && found=1; done
    if [ $found -eq $negate ]; then
      local wanted=$want
      [ $negate -eq 1 ] && wanted="not $want"
      echo "FAIL: '$line' offers: ${COMPREPLY[*]} (wanted $wanted)"
      failures=$((failures + 1))
    fi
  done
}

complete_line "zelvora2 --" --window --terminal --help --version --user-folder
complete_line "zelstart --w" --window '!--terminal'
complete_line "zelconv -" --help
complete_line "zellist " export import show '!verbs.rus'
complete_line "zellist ex" export
complete_line "zellist import --" --force --separator= --no-limit --split --skip-refused --first-line
complete_line "zellist import --separator " tab comma semicolon
complete_line "zellist show " verbs.rus FOOD.RUS '!notes.txt'
complete_line "zellist import " notes.txt
# List names are offered to the trainer only where it takes them: after
# --review or --progress (or a beginning of them), from the user's Zelvora
# folder with --user-folder; never to the launcher, which takes none.
complete_line "zelvora2 --review " verbs FOOD
complete_line "zelvora2 --prog v" verbs '!FOOD'
complete_line "zelvora2 --review --new 5 " verbs FOOD
complete_line "zelvora2 " '!verbs' '!FOOD'
complete_line "zelvora2 --no-history " '!verbs'
complete_line "zelstart " '!verbs' '!FOOD'
complete_line "zelstart --review " '!verbs'
mkdir -p "$work/data/zelvora"
touch "$work/data/zelvora/colours.rus" "$work/data/zelvora/Family.RUS"
export XDG_DATA_HOME=$work/data
complete_line "zelvora2 --user-folder --review " colours Family '!verbs'
complete_line "zelvora2 --review --user " colours '!verbs'
unset XDG_DATA_HOME
mkdir -p "$work/home/.local/share/zelvora"
touch "$work/home/.local/share/zelvora/numbers.rus"
HOME=$work/home complete_line "zelvora2 --user-folder --progress " numbers '!verbs'
exit $((failures > 0))
