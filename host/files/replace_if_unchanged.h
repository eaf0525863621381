// Replacing and removing a file of a directory only while its name still
// reaches the version a program read, so that a file another program (a
// sync engine) renamed into the name's place meanwhile is never lost.
#pragma once

#include <string>

#include "host/files/file_version.h"

namespace zel {

// Renames `from` over `to` (both in `directoryFd`) while `to` reaches
// `expected`; a version of none means while `to` is free. Where `to` is
// free now, `from` takes the name without replacing anything. 0 when done;
// ESTALE when `to` reaches another version, and then `from` is still there
// and nothing was replaced; else the errno.
//
// Where the file system swaps two names in one step, the swap is the
// check: the file that comes out under `from` is the one expected and
// goes, or it is swapped back at once. Elsewhere the check comes right
// before a plain rename.
int ReplaceIfUnchanged(int directoryFd, const char* from, const char* to,
                       const FileVersion& expected);

// What RemoveIfUnchanged did.
enum class Removal { Removed, Changed, Gone };

// Removes `name` (in `directoryFd`) only while it reaches `expected`. The
// file is first moved aside to a hidden name, in one step, so that nothing
// can take the name between the look and the removal; there it is looked
// at, and removed when it is the version expected. Another version goes
// back under its name (Changed); where that name was taken again in the
// meantime, it stays under the hidden name, which `keptAs` then gives.
// Gone when there was nothing to remove; errno set and Changed when the
// file could not be moved aside or removed for another reason.
Removal RemoveIfUnchanged(int directoryFd, const char* name, const FileVersion& expected,
                          std::string& keptAs);

}  // namespace zel
