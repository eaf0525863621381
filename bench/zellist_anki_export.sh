#!/usr/bin/env bash
# zellist's Anki export beside its floor on the same machine in one run:
# a package of 100,000 and of 1,000,000 notes made from a list, and gzip -1
# (the deflate level the export uses) of the collection inside it; then a
# package with the sounds of 200 expressions of 4,096 letters (--audio
# --wav), whose peak memory must not grow with the sounds. Reports the
# least and the median of elapsed time, CPU time (user + system) and the
# peak memory (maximum resident set) over the rounds.
#   bash bench/zellist_anki_export.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build="${1:-build}"
rounds="${2:-5}"
zellist="$build/bin/zellist"
[ -x "$zellist" ] || { echo "no $zellist (build first)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# "elapsed-s cpu-s max-rss-kB" of one command. Times come from the child's
# resource usage; the peak from time(1), which starts the command from a
# small process (a child's peak counts what it held before its exec).
measure() {
  python3 -c '
import os, sys, time
devnull = [(os.POSIX_SPAWN_OPEN, fd, "/dev/null", os.O_WRONLY, 0) for fd in (1, 2)]
command = ["/usr/bin/time", "-f", "%M", "-o", sys.argv[1]] + sys.argv[2:]
start = time.perf_counter()
pid = os.posix_spawn(command[0], command, os.environ, file_actions=devnull)
_, status, usage = os.wait4(pid, 0)
if status != 0: sys.exit("failed: " + " ".join(sys.argv[2:]))
peak = open(sys.argv[1]).read().split()[-1]
print(f"{time.perf_counter() - start:.4f} {usage.ru_utime + usage.ru_stime:.4f} {peak}")' "$dir/peak" "$@"
}
summary() {  # name file
  sort -n -k2 "$2" | awk -v n="$1" '{e[NR] = $1; c[NR] = $2; m[NR] = $3}
    END {h = int((NR + 1) / 2); printf "%-22s least CPU %7.3f s, median %7.3f s CPU %7.3f s elapsed, %6.1f MB peak\n",
      n, c[1], c[h], e[h], m[h] / 1024}'
}

for count in 100000 1000000; do
  python3 -c "
for i in range($count): print(f'word number {i}\tслово {i % 977} и до́м')" >"$dir/pairs.txt"
  "$zellist" import --no-limit -f "$dir/pairs.txt" "$dir/list.rus" >/dev/null
  : >"$dir/export"; : >"$dir/gzip"
  "$zellist" export "$dir/list.rus" "$dir/list.apkg"
  python3 -c "import zipfile, sys; open(sys.argv[2], 'wb').write(zipfile.ZipFile(sys.argv[1]).read('collection.anki2'))" \
    "$dir/list.apkg" "$dir/collection.anki2"
  for ((r = 0; r < rounds; r++)); do
    measure "$zellist" export "$dir/list.rus" "$dir/list.apkg" >>"$dir/export"
    measure /bin/sh -c "exec gzip -1 -c '$dir/collection.anki2' >'$dir/collection.gz'" >>"$dir/gzip"
  done
  echo "$count notes: package $(stat -c %s "$dir/list.apkg") bytes, collection $(stat -c %s "$dir/collection.anki2") bytes, gzip -1 $(stat -c %s "$dir/collection.gz") bytes"
  summary "  zellist export .apkg" "$dir/export"
  summary "  gzip -1 (floor)" "$dir/gzip"
done

# Sounds: 200 pairs of 4,096 letters each, written as a list by hand (the
# field reader keeps 4,096 bytes of a field).
python3 -c "
import sys
word = bytes([0x86, 0x6f, 0x94, 0x20])  # дом and a blank, in the list's letter code
out = bytearray()
for i in range(200): out += b'word %d,' % i + (word * 1024) + b','
sys.stdout.buffer.write(out)" >"$dir/long.rus"
if "$zellist" export --audio --wav "$dir/long.rus" "$dir/long.apkg" 2>"$dir/audio-error"; then
  : >"$dir/audio"
  for ((r = 0; r < rounds; r++)); do
    measure "$zellist" export --audio --wav "$dir/long.rus" "$dir/long.apkg" >>"$dir/audio"
  done
  echo "200 sounds of 4,096 letters (--audio --wav): package $(stat -c %s "$dir/long.apkg") bytes"
  summary "  zellist export --audio" "$dir/audio"
else
  echo "no sounds: $(cat "$dir/audio-error")"
fi
