#!/usr/bin/env bash
# Makes the pictures of the main screens in docs/pictures/ (640 x 350 PNGs):
# builds screen_picture when it is missing or out of date, then runs each
# program headless with scripted keys, every session in a scratch folder of
# its own that holds copies of the sample lists and Russ1.dat, so no session
# sees what another one wrote. Run it again whenever a screen changes.
#
# The test questions are drawn with a fixed seed, so the same keys meet the
# same questions every time; the answers below are written for seed 1 and
# the colours list. A changed draw shows as a wrong picture: look at them.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${ZELVORA_BUILD_DIR:-$source_dir/build}
out_dir=$source_dir/docs/pictures

bash "$source_dir/scripts/install-deps.sh"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja >/dev/null
fi
cmake --build "$build_dir" --target screen_picture zellist >/dev/null
picture=$build_dir/bin/screen_picture
zellist=$build_dir/bin/zellist

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
mkdir -p "$out_dir"

# A list whose pairs carry stress marks, for the pictures of --show-stress.
marked_list() {
  printf '%s\t%s\n' 'castle' 'за́мок' 'lock' 'замо́к' 'at home' 'до́ма' 'houses' 'дома́' \
    'already' 'уже́' 'in Russian' 'по-ру́сски' 'somebody' 'кто́-нибудь' \
    'three-storey' 'трёхэта́жный' 'This is my book.' 'Э́то моя́ кни́га.' 'apple' 'я́блоко' |
    "$zellist" import - "$1/stress.rus" >/dev/null
}

# shot NAME PROGRAM KEYS [SEED [OPTION]]: the screen at the wait where KEYS
# run out.
shot() {
  local name=$1 program=$2 keys=$3 seed=${4:-} option=${5:-}
  local dir=$scratch/$name
  mkdir "$dir"
  cp -p -- "$source_dir"/data/*.rus "$source_dir"/data/Russ1.dat "$dir"/
  marked_list "$dir"
  local args=("$out_dir/$name.png" --program "$program" --dir "$dir" --keys "$keys")
  [ -n "$seed" ] && args+=(--seed "$seed")
  [ -n "$option" ] && args+=("$option")
  if ! "$picture" "${args[@]}"; then
    echo "pictures.sh: the session for $name.png failed" >&2
    exit 1
  fi
  echo "$out_dir/$name.png"
}

# The trainer: past the title screen with Enter; file management is 2 at
# the main menu.
shot title zelvora2 ''
shot main-menu zelvora2 '{Enter}'
new_pair='{Enter}21animals{Enter}{Enter}house{Enter}'
shot entry-screen zelvora2 "${new_pair}do"
shot pair-confirmation zelvora2 "${new_pair}dom{Enter}"
shot word-list zelvora2 '{Enter}24food{Enter}'

# A test of the colours list: lenient answers (1), typed (2), English to
# Russian (2). Seed 1 asks light blue, pink, colour, grey in that order.
test_start='{Enter}11colours{Enter}22'
shot typed-answer zelvora2 "${test_start}голу" 1
shot wrong-answer zelvora2 "${test_start}синий{Enter}" 1
answers='синий{Enter}{Enter}розовый{Enter}{Enter}краска{Enter}{Enter}серый{Enter}'
# Esc at the feedback goes to the direction menu, Esc there to the testing
# menu, whose 2 shows the results.
shot results zelvora2 "${test_start}${answers}{Esc}{Esc}2" 1

# --show-stress: a page of the marked list, and a question and its right
# screen from Russian to English (seed 1 asks lock first).
shot show-stress-list zelvora2 '{Enter}24stress{Enter}' '' --show-stress
stress_test='{Enter}11stress{Enter}21'
shot show-stress-question zelvora2 "${stress_test}" 1 --show-stress
shot show-stress-right zelvora2 "${stress_test}lock{Enter}" 1 --show-stress

shot launcher-menu zelstart ''
shot converter zelconv '1{Enter}'

# The trainer's progress screen after the test of the colours list above,
# taken on ten days of December (each run records its answers in the
# folder's zelvora.his, its clock set by ZELVORA_NOW).
progress_dir=$scratch/progress
mkdir "$progress_dir"
cp -p -- "$source_dir"/data/*.rus "$progress_dir"/
for day in 01 02 03 05 06 08 09 10 12 13; do
  ZELVORA_NOW=2026-12-${day}T09:00Z "$picture" "$scratch/progress-test.png" --dir "$progress_dir" \
    --keys "${test_start}${answers}{Esc}{Esc}" --seed 1
done
ZELVORA_NOW=2026-12-14T09:00Z "$picture" "$out_dir/progress.png" --dir "$progress_dir" --progress
echo "$out_dir/progress.png"
