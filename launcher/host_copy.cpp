// The shell script that stands for the command interpreter's copy of all
// files from one drive to another, the lists' history/ folder with them. It
// lists each file as it copies it and ends with the count, and exits with
// status 1 when a drive is not ready or any file could not be copied, 2
// when all was copied but links were left out or a history file was kept
// on the target drive as newer (so that the report, which says which,
// stays on the screen).
#include "launcher/host_copy.h"

#include <cstdlib>

namespace zel {
namespace {

// $1 source letter, $2 source folder, $3 target letter, $4 target folder.
constexpr const char* kCopyScript = R"script(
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
left=0
status=0
# copy_one FILE TARGET NAME: one regular file, shown by NAME as it goes.
copy_one() {
  echo "$3"
  # A link on the target drive is replaced, never written through; a file
  # there is overwritten and keeps its name (upper case on a DOS disk).
  if [ -L "$2" ] && ! rm -f -- "$2"; then status=1; return; fi
  # Writing to a FIFO or a device there would wait for ever or go nowhere.
  if [ -p "$2" ] || [ -c "$2" ] || [ -b "$2" ] || [ -S "$2" ]; then
    echo "cannot copy $3: on drive $target_drive: that name is no file"
    status=1
    return
  fi
  # FAT through FUSE (fusefat) loses clusters when a file is emptied and
  # written through one handle, so an existing file is emptied by itself.
  if [ -f "$2" ] && ! : 2>/dev/null >"$2"; then
    echo "cannot write $3 on drive $target_drive:"
    status=1
    return
  fi
  if cp -T -- "$1" "$2"; then
    # Modes and times as far as the target keeps them: FAT keeps no modes.
    chmod --reference="$1" -- "$2" 2>/dev/null
    touch -h -r "$1" -- "$2" 2>/dev/null
    copied=$((copied + 1))
  else
    status=1
  fi
}
target_drive=$3
for file in "$2"/*; do
  # A link is not copied: a copy of what it points to would land on the
  # other drive in its place.
  if [ -L "$file" ]; then links=$((links + 1)); continue; fi
  [ -f "$file" ] || continue
  copy_one "$file" "$4/${file##*/}" "${file##*/}"
done
# The answers of the trainer's tests travel with the lists: each file of
# history/ is copied too, but never over one on the target drive that is
# newer or longer (each device only appends to its own file, so that one
# holds answers the other lacks).
if [ -d "$2/history" ] && [ ! -L "$2/history" ]; then
  if [ -L "$4/history" ] || { [ -e "$4/history" ] && [ ! -d "$4/history" ]; }; then
    echo "history left: on drive $3: that name is no folder"
    status=1
  elif [ ! -d "$4/history" ] && ! mkdir -- "$4/history"; then
    echo "history left: cannot make it on drive $3:"
    status=1
  else
    for file in "$2"/history/*; do
      if [ -L "$file" ]; then links=$((links + 1)); continue; fi
      [ -f "$file" ] || continue
      name="history/${file##*/}"
      target="$4/$name"
      if [ -f "$target" ] && [ ! -L "$target" ]; then
        why=
        if [ "$target" -nt "$file" ]; then
          why=newer
        elif [ "$(wc -c <"$target")" -gt "$(wc -c <"$file")" ]; then
          why=longer
        fi
        if [ -n "$why" ]; then
          echo "$name left: the one on drive $3 is $why"
          left=$((left + 1))
          continue
        fi
      fi
      copy_one "$file" "$target" "$name"
    done
  fi
fi
echo "        $copied file(s) copied"
if [ "$links" -gt 0 ]; then
  echo "        $links link(s) not copied"
  [ "$status" -eq 0 ] && status=2
fi
if [ "$left" -gt 0 ]; then
  echo "        $left history file(s) left as they were on drive $3"
  [ "$status" -eq 0 ] && status=2
fi
exit $status
)script";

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

ChildRun HostCopyRun(const DrivePair& drives, const std::string& directory) {
  auto folder = [](char drive) {
    const char* value = std::getenv(DriveVariable(drive).c_str());
    return std::string(value ? value : "");
  };
  ChildRun run;
  run.arguments = {"/bin/sh",
                   "-c",
                   kCopyScript,
                   "sh",
                   std::string(1, drives.source),
                   folder(drives.source),
                   std::string(1, drives.target),
                   folder(drives.target)};
  run.directory = directory;
  run.output = ChildOutput::Captured;
  return run;
}

}  // namespace zel
