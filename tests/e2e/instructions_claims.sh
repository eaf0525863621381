#!/usr/bin/env bash
# What the instructions (data/zelvora2.doc, the launcher's choice 1) say,
# checked against the built programs: every option they name is taken by
# its program; the zellist commands they quote do what the text says
# (the comma in quotes, --force, the 200 pairs, --split); scripts/run.sh
# makes the folder they name, with the sample lists they name; the
# launcher finds the document in the current folder first and then in the
# installed folder they name, and looks for the trainer beside itself,
# then along PATH, never in the current folder.
# Usage: instructions_claims.sh BUILD/bin   (exit 77: tmux is missing)
set -u
source "$(dirname "$0")/lib/terminal.sh"
require_tmux
built_program zelstart "${1:?usage: instructions_claims.sh BIN_DIR}" zelstart
built_program zelvora2 "$1" zelvora2
built_program zelconv "$1" zelconv
built_program zellist "$1" zellist
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
begin_work

doc=$(tr -d '\r' <"$source_dir/data/zelvora2.doc")
# The lines of section N ("  N. TITLE"); 0: those before section 1.
section() {
  printf '%s\n' "$doc" | awk -v n="$1" 'BEGIN { on = n == 0 } /^  [0-9]\. / { on = $1 == n "." } on'
}
# Section N as one line, its line breaks and margins made single blanks.
section_text() { section "$1" | tr -s ' \n' '  '; }
options_in() { grep -oE -- '(^|[ (])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u; }
# Whether the program takes the option: asked for its help after it, the
# program reads the option first and refuses it if it is not one of its own.
takes() { "$@" --help >/dev/null 2>&1; }

# The options of sections 1 to 8 are the trainer's; those listed after
# "All three understand:" are all three programs'.
for section_number in 0 1 2 3 4 5 6 7 8; do
  for option in $(section $section_number | options_in); do
    [ "$section_number" = 1 ] || fail "section $section_number names $option: check it here"
    takes "$zelvora2" "$option" || fail "zelvora2 does not take $option"
  done
done
common=$(section 1 | awk '/All three understand:/ { on = 1; next } on && /^$/ && seen { exit }
  on && /^    -/ { seen = 1; print substr($0, 1, 19) }')
[ -n "$common" ] || fail "no list of the options of all three programs"
for option in $(printf '%s\n' "$common" | grep -oE -- '--?[a-z][a-z-]*'); do
  for program in "$zelstart" "$zelvora2" "$zelconv"; do
    takes "$program" "$option" || fail "${program##*/} does not take $option"
  done
done
for option in $(section 9 | options_in); do
  if [ "$option" = --help ]; then
    "$zellist" --help >/dev/null || fail "zellist --help fails"
  else
    takes "$zellist" import "$option" || fail "zellist import does not take $option"
  fi
done

# The zellist commands quoted in section 9, run as they stand.
mkdir "$work/zl"
cd "$work/zl" || exit 1
zl() { "$zellist" "$@" >"$work/zl.out" 2>&1; }
commands=$(section_text 9 | grep -oE '"zellist [^"]*"' | tr -d '"')
printf '%s\n' "$commands" | grep -q '^zellist export VERBS.rus verbs.txt$' &&
  printf '%s\n' "$commands" | grep -q '^zellist import verbs.txt VERBS.rus$' &&
  printf '%s\n' "$commands" | grep -q '^zellist show VERBS.rus$' ||
  fail "section 9 no longer quotes export, import and show as this script runs them: $commands"
cp "$source_dir/data/verbs.rus" VERBS.rus
zl export VERBS.rus verbs.txt || fail "export: $(cat "$work/zl.out")"
# One pair a line: English, a tab, Russian in Cyrillic letters.
[ "$(grep -cP '^[ -~]*\t\p{Cyrillic}' verbs.txt)" = "$(wc -l <verbs.txt)" ] ||
  fail "the export is not English, a tab and Cyrillic on each line: $(head -3 verbs.txt)"
cp VERBS.rus kept.rus
zl import verbs.txt VERBS.rus && fail "import replaced an existing list without --force"
cmp -s VERBS.rus kept.rus || fail "a refused import changed the list"
zl import --force verbs.txt VERBS.rus || fail "import --force: $(cat "$work/zl.out")"
rm VERBS.rus
zl import verbs.txt VERBS.rus || fail "import: $(cat "$work/zl.out")"
zl show VERBS.rus || fail "show: $(cat "$work/zl.out")"
[ "$(wc -l <"$work/zl.out")" = "$(wc -l <verbs.txt)" ] || fail "show does not show every pair"
# An expression may hold a comma, in the quoted form of the example.
example=$(section_text 9 | grep -oE '"[a-z]+, [a-z]+"' | head -1)
[ -n "$example" ] || fail "section 9 gives no expression with a comma"
printf '%s\tхорошо\n' "$example" >comma.txt
zl import comma.txt COMMA.rus || fail "a comma in quotes: $(cat "$work/zl.out")"
grep -qF "$example," COMMA.rus || fail "the list does not keep $example in quotes: $(cat COMMA.rus)"
zl show COMMA.rus && grep -qF "${example//\"/}" "$work/zl.out" ||
  fail "show does not give back ${example//\"/}: $(cat "$work/zl.out")"
# A list takes the first 200 pairs; --no-limit all, --split lists of 200.
for i in $(seq 201); do printf 'word %d\tслово\n' "$i"; done >many.txt
zl import many.txt MANY.rus && zl show MANY.rus && [ "$(wc -l <"$work/zl.out")" = 200 ] ||
  fail "a list of more than 200 pairs does not take the first 200"
zl import --no-limit many.txt ALL.rus && zl show ALL.rus && [ "$(wc -l <"$work/zl.out")" = 201 ] ||
  fail "--no-limit does not take them all"
zl import --split many.txt PART.rus && [ -f PART1.rus ] && [ -f PART2.rus ] ||
  fail "--split does not write PART1.rus and PART2.rus: $(ls)"

# scripts/run.sh, with stand-ins for the package check and the build (the
# programs are built), makes the folder that section 1 names. Without a
# terminal the launcher then ends, once the folder is made.
folder=$(section_text 1 | grep -oE '~/[a-z./]*zelvora' | head -1)
[ -n "$folder" ] || fail "section 1 names no folder under ~"
mkdir -p "$work/tools" "$work/build/bin" "$work/home"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$work/tools/dpkg-query"
printf '#!/bin/sh\nexit 0\n' >"$work/tools/cmake"
chmod +x "$work/tools/dpkg-query" "$work/tools/cmake"
: >"$work/build/build.ninja"
ln -s "$zelstart" "$work/build/bin/zelstart"
run_script() {
  env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY "$@" PATH="$work/tools:/usr/bin:/bin" \
    ZELVORA_BUILD_DIR="$work/build" bash "$source_dir/scripts/run.sh" </dev/null >/dev/null 2>&1
}
run_script HOME="$work/home"
made="$work/home/${folder#\~/}"
samples=$(section_text 7 | grep -oE 'Sample lists: [^.]*' | sed 's/^Sample lists: //' |
  grep -oE '[a-z]+' | grep -vx and)
[ -n "$samples" ] || fail "section 7 names no sample lists"
for list in $samples; do
  [ -f "$made/$list.rus" ] || fail "run.sh did not make $folder with $list.rus: $(ls -A "$made" 2>&1)"
done
[ -f "$made/Russ1.dat" ] || fail "the sample Russ1.dat is not in $folder"
echo "my own" >"$made/verbs.rus"
run_script HOME="$work/home"
[ "$(cat "$made/verbs.rus")" = "my own" ] || fail "run.sh wrote over a list in $folder"
run_script HOME="$work/home" XDG_DATA_HOME="$work/xdg"
[ -f "$work/xdg/zelvora/verbs.rus" ] || fail "run.sh did not use \$XDG_DATA_HOME/zelvora"

# The launcher installed as section 7 says (the document among the
# installed files), with a stand-in trainer beside it, another along PATH
# and a third in the current folder, whose PATH entry comes first.
installed=$(section_text 7 | grep -oE '\(share/[a-z]+\)' | tr -d '()')
[ -n "$installed" ] || fail "section 7 names no folder of installed files"
mkdir -p "$work/inst/bin" "$work/inst/$installed" "$work/path" "$work/here"
cp "$zelstart" "$work/inst/bin/"
for where in inst/bin path here; do
  printf '#!/bin/sh\necho %s >> "%s/ran"\n' "${where%%/*}" "$work" >"$work/$where/zelvora2"
  chmod +x "$work/$where/zelvora2"
done
printf '\r\n  INSTALLED DOCUMENT\r\n' >"$work/inst/$installed/zelvora2.doc"
socket=$work/tmux
sockets+=("$socket")
tm new-session -d -x 80 -y 25 -s zel -c "$work/here" \
  "env PATH='.:$work/path:/usr/bin:/bin' TERM=xterm-256color '$work/inst/bin/zelstart'; sleep 60"
expect_screen "Enter your choice:"
tm send-keys -t zel 1
expect_screen "INSTALLED DOCUMENT"
tm send-keys -t zel Escape
expect_screen "Enter your choice:"
printf '\r\n  CURRENT DOCUMENT\r\n' >"$work/here/zelvora2.doc"
tm send-keys -t zel 1
expect_screen "CURRENT DOCUMENT"
tm send-keys -t zel Escape
expect_screen "Enter your choice:"
tm send-keys -t zel 3
wait_for_file "$work/ran" || fail "no trainer ran"
expect_screen "Enter your choice:"
rm "$work/inst/bin/zelvora2"
tm send-keys -t zel 3
for _ in $(seq 100); do [ "$(wc -l <"$work/ran")" = 2 ] && break; sleep 0.05; done
expect_screen "Enter your choice:"
[ "$(cat "$work/ran")" = "$(printf 'inst\npath')" ] ||
  fail "the trainers run were not the one beside zelstart, then the one on PATH: $(cat "$work/ran")"
exit $((failures > 0))
