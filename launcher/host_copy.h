// The copy command on a system without drive letters. A drive letter L
// stands for the folder named by the environment variable ZELVORA_DRIVE_L;
// "copy A:*.* C:" copies every regular file of drive A's folder into drive
// C's folder, keeping modes and times where the target drive keeps them.
// Links in drive A's folder are not copied (the report counts them), and a
// link in drive C's folder is replaced by the file, never written through.
// A letter that names no existing folder is a drive that is not ready,
// which the copy reports in its output.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "launcher/child_process.h"

namespace zel {

struct DrivePair {
  char source;
  char target;
};

// The two drive letters of a command line "copy X:*.* Y:", or nothing for
// any other line.
std::optional<DrivePair> ParseCopyCommand(std::string_view copyCommand);

// The environment variable that names a drive's folder: "ZELVORA_DRIVE_A".
std::string DriveVariable(char drive);
// The folder it names, or empty.
std::string DriveFolder(char drive);

// The command interpreter run that does the work of `copyCommand`, with
// its output captured. The folders reach the shell as positional
// parameters, never as part of the command text.
ChildRun HostCopyRun(const DrivePair& drives, const std::string& directory);

}  // namespace zel
