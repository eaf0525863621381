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

for page in "$source_dir"/man/*.[156]; do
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
out=$(appstreamcli validate --no-net "$source_dir"/desktop/*.metainfo.xml 2>&1) ||
  fail "appstreamcli: $out"

for size in 16 32 48 64 128 256; do
  icon=$bin/../generated/icons/hicolor/${size}x$size/apps/zelvora.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$icon")"
done
grep -q '<svg' "$bin/../generated/icons/hicolor/scalable/apps/zelvora.svg" || fail "no SVG icon"
exit $((failures > 0))
