#!/usr/bin/env bash
# The bitrate of zellist's MP3 sounds as a learner gets them: the sounds of
# words and short phrases spoken with `zellist speak`, their bytes over
# their length (taken from the same sounds as WAV), beside the WAV size.
#   bash bench/sound_bitrate.sh [BUILD_DIR]
set -euo pipefail
build="${1:-build}"
zellist="$build/bin/zellist"
[ -x "$zellist" ] || { echo "no $zellist (build first)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '%s\n' 'castle	за́мок' 'good evening	до́брый ве́чер' 'milk	молоко́' 'to write	писа́ть' \
  'the newspaper Pravda	газе́та «Пра́вда»' 'hello	здра́вствуйте' 'thank you very much	большо́е спаси́бо' \
  'three-storey	трёхэта́жный' 'I do not understand	я не понима́ю' 'where is the station?	где вокза́л?' \
  >"$dir/words.txt"
"$zellist" import "$dir/words.txt" "$dir/words.rus" >/dev/null
"$zellist" speak "$dir/words.rus" "$dir/mp3" >/dev/null
"$zellist" speak --wav "$dir/words.rus" "$dir/wav" >/dev/null
python3 - "$dir" <<'PY'
import glob, os, sys, wave
folder = sys.argv[1]
mp3 = sum(os.path.getsize(f) for f in glob.glob(folder + "/mp3/*.mp3"))
wavs = glob.glob(folder + "/wav/*.wav")
seconds = 0.0
for name in wavs:
    with wave.open(name) as w:
        seconds += w.getnframes() / w.getframerate()
wav = sum(os.path.getsize(f) for f in wavs)
print(f"{len(wavs)} sounds, {seconds:.2f} s: MP3 {mp3} bytes, {mp3 * 8 / seconds / 1000:.1f} kbit/s; "
      f"WAV {wav} bytes ({wav / mp3:.1f} times the MP3)")
PY
