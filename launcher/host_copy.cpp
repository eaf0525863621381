// The shell script that stands for the command interpreter's copy of all
// files from one drive to another. It lists each file as it copies it and
// ends with the count, and exits with status 1 when a drive is not ready or
// any file could not be copied, 2 when all was copied but links were left
// out (so that the report, which says how many, stays on the screen).
#include "launcher/host_copy.h"

#include <cstdlib>

namespace zel {
namespace {

// $1 source letter, $2 source folder, $3 target letter, $4 target folder.
constexpr const char* kCopyScript = R"(
if [ -z "$2" ] || [ ! -d "$2" ]; then
  echo "Not ready reading drive $1: ZELVORA_DRIVE_$1 names no folder."
  exit 1
fi
if [ -z "$4" ] || [ ! -d "$4" ]; then
  echo "Not ready writing drive $3: ZELVORA_DRIVE_$3 names no folder."
  exit 1
fi
if [ "$2" -ef "$4" ]; then
  echo "File cannot be copied onto itself: drives $1 and $3 are one folder."
  exit 1
fi
copied=0
links=0
status=0
for file in "$2"/*; do
  # A link is not copied: a copy of what it points to would land on the
  # other drive in its place.
  if [ -L "$file" ]; then links=$((links + 1)); continue; fi
  [ -f "$file" ] || continue
  echo "${file##*/}"
  target="$4/${file##*/}"
  # A link on the target drive is replaced, never written through; a file
  # there is overwritten and keeps its name (upper case on a DOS disk).
  if [ -L "$target" ] && ! rm -f -- "$target"; then status=1; continue; fi
  # Writing to a FIFO or a device there would wait for ever or go nowhere.
  if [ -p "$target" ] || [ -c "$target" ] || [ -b "$target" ] || [ -S "$target" ]; then
    echo "cannot copy ${file##*/}: on drive $3: that name is no file"
    status=1
    continue
  fi
  # FAT through FUSE (fusefat) loses clusters when a file is emptied and
  # written through one handle, so an existing file is emptied by itself.
  if [ -f "$target" ] && ! : 2>/dev/null >"$target"; then
    echo "cannot write ${file##*/} on drive $3:"
    status=1
    continue
  fi
  if cp -T -- "$file" "$target"; then
    # Modes and times as far as the target keeps them: FAT keeps no modes.
    chmod --reference="$file" -- "$target" 2>/dev/null
    touch -h -r "$file" -- "$target" 2>/dev/null
    copied=$((copied + 1))
  else
    status=1
  fi
done
echo "        $copied file(s) copied"
if [ "$links" -gt 0 ]; then
  echo "        $links link(s) not copied"
  [ "$status" -eq 0 ] && status=2
fi
exit $status
)";

bool IsDrive(char c) { return c >= 'A' && c <= 'D'; }

}  // namespace

std::optional<DrivePair> ParseCopyCommand(std::string_view copyCommand) {
  // "copy " X ":*.* " Y ":"
  if (copyCommand.size() != 13 || copyCommand.substr(0, 5) != "copy " ||
      copyCommand.substr(6, 5) != ":*.* " || copyCommand[12] != ':') {
    return std::nullopt;
  }
  const DrivePair drives{copyCommand[5], copyCommand[11]};
  if (!IsDrive(drives.source) || !IsDrive(drives.target)) return std::nullopt;
  return drives;
}

std::string DriveVariable(char drive) { return std::string("ZELVORA_DRIVE_") + drive; }

std::string DriveFolder(char drive) {
  const char* value = std::getenv(DriveVariable(drive).c_str());
  return value ? value : "";
}

ChildRun HostCopyRun(const DrivePair& drives, const std::string& directory) {
  ChildRun run;
  run.arguments = {"/bin/sh",
                   "-c",
                   kCopyScript,
                   "sh",
                   std::string(1, drives.source),
                   DriveFolder(drives.source),
                   std::string(1, drives.target),
                   DriveFolder(drives.target)};
  run.directory = directory;
  run.output = ChildOutput::Captured;
  return run;
}

}  // namespace zel
