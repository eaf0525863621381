// The user's own Zelvora folder, where programs started from the desktop
// keep their lists: $XDG_DATA_HOME/zelvora (~/.local/share/zelvora when
// XDG_DATA_HOME is not set or not an absolute path).
#pragma once

#include <string>
#include <vector>

namespace zel {

// The folder's path from the environment; empty with `error` set when
// there is no home folder to put it in.
std::string UserFolderPath(std::string& error);

// Makes `folder` (and its parents) when it is missing and copies the
// sample lists from `dataDirectories` into it; a folder that is already
// there is left as it is, and no file is ever written over. False with
// `error` set when the folder cannot be made.
bool PrepareUserFolder(const std::string& folder, const std::vector<std::string>& dataDirectories,
                       std::string& error);

}  // namespace zel
