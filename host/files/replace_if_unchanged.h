// Replacing a file of a directory by a rename only while its name still
// reaches the version a writer read, so that a file another program (a
// sync engine) renamed into the name's place meanwhile is never lost.
#pragma once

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

}  // namespace zel
