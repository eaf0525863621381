#!/usr/bin/env bash
# What the desktop reads, checked with the desktop's own tools: the manual
# pages render without a warning, the desktop entries and the AppStream
# metainfo validate, each entry's window class is its program's, and the
# icons the build drew have their sizes. Exit 77 when a tool is missing.
# Usage: desktop_files.sh BUILD/bin
set -uo pipefail
bin=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
for tool in groff man desktop-file-validate appstreamcli file; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for page in "$source_dir"/man/*.[1-8]; do
  # The page's own header names the section its file name and place give.
  section=$(sed -n '1s/^\.TH [^ ]* \([1-8]\) .*/\1/p' "$page")
  [ "$section" = "${page##*.}" ] || fail "${page##*/} says it is in section '$section'"
  out=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  [ -z "$out" ] || fail "groff warns on ${page##*/}: $out"
  out=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man warns on ${page##*/}: $out"
done

for entry in "$source_dir"/desktop/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "${entry##*/}: $out"
  program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry" | head -n 1)
  class=$(sed -n 's/^StartupWMClass=//p' "$entry")
  [ "$class" = "$program" ] || fail "${entry##*/}: StartupWMClass $class, but it runs $program"
  [ -x "$bin/$program" ] || fail "${entry##*/} runs $program, which is not built"
done
# The screenshots the metainfo names are the pictures scripts/pictures.sh
# makes with the build's screen_picture (docs/pictures/, which the project's
# site serves), at the size the metainfo gives.
metainfo=$(echo "$source_dir"/desktop/*.metainfo.xml)
shots=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">https://zelvora.org/pictures/\([^<]*\)</image>.*|\3 \1 x \2|p' "$metainfo")
[ -n "$shots" ] || fail "the metainfo names no screenshot"
while read -r name size; do
  [ -f "$source_dir/docs/pictures/$name" ] || { fail "screenshot $name is not in docs/pictures"; continue; }
  file "$source_dir/docs/pictures/$name" | grep -q "PNG image data, $size," ||
    fail "screenshot $name is not $size pixels: $(file -b "$source_dir/docs/pictures/$name")"
done <<<"$shots"
[ "$(grep -c '<image' "$metainfo")" = "$(wc -l <<<"$shots")" ] ||
  fail "a screenshot of the metainfo is not one of docs/pictures"
out=$(appstreamcli validate --no-net "$source_dir"/desktop/*.metainfo.xml 2>&1) ||
  fail "appstreamcli: $out"

for size in 16 32 48 64 128 256; do
  icon=$bin/../generated/icons/hicolor/${size}x$size/apps/zelvora.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$icon")"
done
grep -q '<svg' "$bin/../generated/icons/hicolor/scalable/apps/zelvora.svg" || fail "no SVG icon"
exit $((failures > 0))
