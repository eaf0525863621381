#!/usr/bin/env bash
# Peak memory of the edit flow against the view flow on one large list.
# Each flow runs as a whole process (build/bin/screen_picture: the trainer
# over the headless presenter with scripted keys, ending where the keys run
# out), and its peak resident set comes from /usr/bin/time -v. Runs are
# interleaved and the median of each is reported with the ratio to view.
#
#   bench/edit_memory.sh [BUILD_DIR] [ENTRIES] [RUNS]   (defaults: build 100000 5)
#
# Flows: view (all pages loaded, the first shown), edit F (F on the first
# entry: the whole list written again), edit K (K on every entry, so the
# kept list holds every entry before the list is written). The script of
# edit K holds one key per entry, which the headless presenter keeps in
# memory; "view+keys" carries the same keys (ignored at the first page) so
# that edit K is compared with a view run of the same script size.
set -eu
build=${1:-build}
entries=${2:-100000}
runs=${3:-5}
picture="$(cd "$build" && pwd)/bin/screen_picture"
[ -x "$picture" ] || { echo "no $picture: build first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$(dirname "$0")/../data/blank1.rus" "$work/"
# Entries like those of a real list: an English word or two, a Russian word.
awk -v n="$entries" 'BEGIN {
  for (i = 1; i <= n; i++) printf "word%d and more,c\x98o\x93%d,", i, i
}' >"$work/big.rus"
keep_all=$(head -c "$entries" /dev/zero | tr '\0' K)

peak_kib() {  # KEYS -> peak resident set of one run, in KiB
  cp "$work/big.rus" "$work/list.rus"
  /usr/bin/time -v "$picture" "$work/out.png" --dir "$work" --keys "$1" 2>&1 >/dev/null |
    awk -F': ' '/Maximum resident set size/ { print $2 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A samples
flows=(view editF view+keys editK)
declare -A keys=(
  [view]="{Enter}24list{Enter}"
  [view+keys]="{Enter}24list{Enter}$keep_all"
  [editF]="{Enter}22list{Enter}F"
  [editK]="{Enter}22list{Enter}$keep_all"
)
for ((run = 0; run < runs; run++)); do
  for flow in "${flows[@]}"; do samples[$flow]+="$(peak_kib "${keys[$flow]}") "; done
done
echo "list: $entries entries, $(stat -c %s "$work/big.rus") bytes; median of $runs runs"
for flow in "${flows[@]}"; do
  m=$(echo ${samples[$flow]} | tr ' ' '\n' | median)
  [ "$flow" = view ] && base=$m
  [ "$flow" = view+keys ] && base=$m
  awk -v f="$flow" -v m="$m" -v v="$base" \
    'BEGIN { printf "%-9s peak %7.1f MB  %.2fx its view\n", f, m / 1024, m / v }'
done
