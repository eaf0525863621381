#!/usr/bin/env bash
# zellist against iconv on the same machine in the same run: import of
# 100,000 pairs of UTF-8 text, export of the list made, and iconv from UTF-8
# to UTF-16 of the same text, interleaved round by round; then an Anki
# package of 10,000 notes imported. Reports the medians of elapsed time,
# CPU time (user + system) and peak memory (maximum resident set), and the
# ratios to iconv and to the input's size; then the least CPU time of the
# rounds, which the machine's noise moves least, and its ratio to iconv's.
#   bash bench/zellist_vs_iconv.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="${1:-build}"
rounds="${2:-11}"
zellist="$build/bin/zellist"
deck_maker="$build/bench/make_anki_deck"
[ -x "$zellist" ] || { echo "no $zellist (build first)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The text of the Google Benchmark of zellist: an English phrase and two
# Russian words a line.
russian=(стол сахар дом читать большой щука ёлка язык объяснять «Правда» хорошо!)
for ((i = 0; i < 100000; i++)); do
  printf 'word number %d\t%s %s\n' "$i" "${russian[i % 11]}" "${russian[(i / 11) % 11]}"
done >"$dir/pairs.txt"
text_bytes=$(stat -c %s "$dir/pairs.txt")
# The same with the stress marked (U+0301) in most pairs: a marked list
# costs a small constant over an unmarked one.
marked=(сто́л са́хар до́м чита́ть большо́й щу́ка ёлка язы́к объясня́ть «Пра́вда» хорошо́!)
for ((i = 0; i < 100000; i++)); do
  printf 'word number %d\t%s %s\n' "$i" "${marked[i % 11]}" "${marked[(i / 11) % 11]}"
done >"$dir/marked.txt"
marked_bytes=$(stat -c %s "$dir/marked.txt")

# One measurement: "elapsed-s cpu-s max-rss-kB" of a command. Times come
# from the child's resource usage (microseconds, where time(1) has
# centiseconds); the peak from time(1), which starts the command from a
# small process (a child's peak counts what it held before its exec).
measure() {
  python3 -c '
import os, sys, time
devnull = [(os.POSIX_SPAWN_OPEN, fd, "/dev/null", os.O_WRONLY, 0) for fd in (1, 2)]
memory = sys.argv[1]
command = ["/usr/bin/time", "-f", "%M", "-o", memory] + sys.argv[2:]
start = time.perf_counter()
pid = os.posix_spawn(command[0], command, os.environ, file_actions=devnull)
_, status, usage = os.wait4(pid, 0)
elapsed = time.perf_counter() - start
if status != 0: sys.exit("failed: " + " ".join(sys.argv[2:]))
peak = open(memory).read().split()[-1]
print(f"{elapsed:.4f} {usage.ru_utime + usage.ru_stime:.4f} {peak}")' "$dir/memory" "$@"
}

: >"$dir/iconv" ; : >"$dir/import" ; : >"$dir/export" ; : >"$dir/marked"
for ((r = 0; r < rounds; r++)); do
  measure iconv -f UTF-8 -t UTF-16 "$dir/pairs.txt" -o "$dir/pairs.u16" >>"$dir/iconv"
  measure "$zellist" import --no-limit -f "$dir/pairs.txt" "$dir/list.rus" >>"$dir/import"
  measure "$zellist" export -f "$dir/list.rus" "$dir/back.txt" >>"$dir/export"
  measure "$zellist" import --no-limit -f "$dir/marked.txt" "$dir/marked.rus" >>"$dir/marked"
done
cmp -s "$dir/pairs.txt" "$dir/back.txt" || { echo "export did not give the text back" >&2; exit 1; }
list_bytes=$(stat -c %s "$dir/list.rus")

median() {  # column of a file
  sort -n -k"$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print v[int((NR + 1) / 2)]}'
}
least() {  # column of a file
  sort -n -k"$2" "$1" | awk -v c="$2" 'NR == 1 {print $c}'
}
report() {  # name file input-bytes
  local e c m l
  e=$(median "$2" 1); c=$(median "$2" 2); m=$(median "$2" 3); l=$(least "$2" 2)
  awk -v n="$1" -v e="$e" -v c="$c" -v m="$m" -v l="$l" -v ie="$(median "$dir/iconv" 1)" \
      -v ic="$(median "$dir/iconv" 2)" -v il="$(least "$dir/iconv" 2)" -v bytes="$3" 'BEGIN {
    printf "%-8s %7.4f s elapsed (%.2fx iconv)  %7.4f s CPU (%.2fx iconv)  %5.1f MB peak (%.2fx its input)  least CPU %7.4f s (%.2fx iconv)\n",
      n, e, (ie > 0 ? e / ie : 0), c, (ic > 0 ? c / ic : 0), m / 1024, m * 1024 / bytes, l, (il > 0 ? l / il : 0) }'
}
echo "100,000 pairs: text $text_bytes bytes, list $list_bytes bytes; medians of $rounds rounds"
report iconv "$dir/iconv" "$text_bytes"
report import "$dir/import" "$text_bytes"
report export "$dir/export" "$list_bytes"
report marked "$dir/marked" "$marked_bytes"

if [ -x "$deck_maker" ]; then
  for form in anki2 anki21b; do
    "$deck_maker" "$dir/deck-$form.apkg" "$dir" 10000 "$form"
    : >"$dir/anki"
    for ((r = 0; r < rounds; r++)); do
      measure "$zellist" import --no-limit -f "$dir/deck-$form.apkg" "$dir/deck.rus" >>"$dir/anki"
    done
    deck_bytes=$(stat -c %s "$dir/deck-$form.apkg")
    awk -v f="$form" -v e="$(median "$dir/anki" 1)" -v c="$(median "$dir/anki" 2)" \
        -v m="$(median "$dir/anki" 3)" -v b="$deck_bytes" 'BEGIN {
      printf "Anki package of 10,000 notes (%s, %d bytes): %.4f s elapsed, %.4f s CPU, %.1f MB peak\n",
        f, b, e, c, m / 1024 }'
  done
fi
