#!/usr/bin/env bash
# How well zellist stress marks a list whose stress is known: the words of
# bench/stress_words.txt (500 pairs of frequent Russian words and short
# phrases, in dictionary form and in common forms of the verbs, with the
# stress written by the developers) are imported without their marks,
# marked by zellist stress --write, exported again, and compared word by
# word with the stress written. Counted are the words of two syllables or
# more; a word with ё and no mark is marked by its ё. Goal: at least 97 %
# marked, at most 0.5 % marked wrong.
# Usage: bash bench/stress_accuracy.sh [BIN_DIR] [--check]
#   --check: exit 1 when the goal is missed (the test stress.accuracy).
#   Exit 77 when the stress dictionary (mueller7accent-dict) is missing.
set -euo pipefail
bin=${1:-build/bin}
check=${2:-}
words=$(dirname "$0")/stress_words.txt
[ -r /usr/share/dictd/mueller7accent.dict.dz ] || { echo "no mueller7accent-dict"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
"$bin/zellist" import --no-limit --no-stress "$words" "$work/words.rus" >/dev/null 2>&1
"$bin/zellist" stress --write "$work/words.rus" >"$work/suggested.txt" 2>"$work/report.txt"
"$bin/zellist" export "$work/words.rus" "$work/marked.txt"
python3 - "$words" "$work/marked.txt" "$check" <<'PY'
import sys, unicodedata
ACUTE = "\u0301"
VOWELS = set("аеёиоуыэюяАЕЁИОУЫЭЮЯ")

def stress(word):
    """The vowels (counted from 0) stressed in a word: its marks, else its ё."""
    word = unicodedata.normalize("NFC", word).replace("\u0435\u0308", "ё")
    vowels, marked, yo = 0, [], []
    for i, c in enumerate(word):
        if c == ACUTE:
            marked.append(vowels - 1)
        elif c in VOWELS:
            if c in "ёЁ":
                yo.append(vowels)
            vowels += 1
    return vowels, tuple(marked or yo)

def lines(path):
    return [l.rstrip("\n").split("\t")[1] for l in open(path, encoding="utf-8") if "\t" in l]

known, marked = lines(sys.argv[1]), lines(sys.argv[2])
assert len(known) == len(marked), "the lists differ in length"
counted = got = wrong = 0
plain = plainGot = plainWrong = 0
misses = []
for want, have in zip(known, marked):
    for w, h in zip(want.split(" "), have.split(" ")):
        vowels, expected = stress(w)
        if vowels < 2:
            continue
        _, given = stress(h)
        counted += 1
        hasYo = any(c in "ёЁ" for c in w)
        plain += 0 if hasYo else 1
        if given:
            got += 1
            plainGot += 0 if hasYo else 1
            if given != expected:
                wrong += 1
                plainWrong += 0 if hasYo else 1
                misses.append(f"{h} (should be {w})")
        else:
            misses.append(f"{h} (left: {w})")
print(f"words of two syllables or more: {counted}")
print(f"marked: {got} ({100.0 * got / counted:.1f} %), marked wrong: {wrong} ({100.0 * wrong / counted:.2f} %)")
print(f"without the words that hold ё: {plain}, marked {100.0 * plainGot / plain:.1f} %, "
      f"wrong {100.0 * plainWrong / plain:.2f} %")
for miss in misses:
    print("  " + miss)
if sys.argv[3] == "--check" and (got < 0.97 * counted or wrong > 0.005 * counted):
    sys.exit(1)
PY
sed 's/^zellist: [^:]*: /zellist stress: /' "$work/report.txt"
