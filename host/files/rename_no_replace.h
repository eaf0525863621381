// Renaming a file inside one directory without ever replacing a file that
// is already there, on every kind of file system: those with the kernel's
// no-replace flag, those with hard links only, and those with neither (FAT
// through FUSE, a browser's in-memory file system).
#pragma once

namespace zel {

// Renames `from` to `to` (both names in the directory `directoryFd`); 0 on
// success, else the errno, EEXIST when `to` exists. Tries, in this order, a
// rename with the no-replace flag, a hard link followed by the removal of
// the old name, and RenameIfAbsent. Whatever fails, `from` and `to` are
// never left as two names of one file.
int RenameWithoutReplacing(int directoryFd, const char* from, const char* to);

// For file systems that have neither the flag nor hard links: a plain
// rename, done only after a check that `to` does not exist (as any kind of
// entry, a dangling link included). Between the check and the rename
// another program could still create `to`: the check narrows that window,
// it cannot close it.
int RenameIfAbsent(int directoryFd, const char* from, const char* to);

// Renames `from` to `to` when `to` is a symbolic link to nothing, which a
// reader takes for a file that is not there: the link goes, and nothing is
// written through it. The two are swapped in one step and the link is
// checked once it has `from`'s name, so a file that another program puts
// at `to` meanwhile is swapped back, never removed. EEXIST when `to` is
// anything else, or where the file system cannot swap two names.
int RenameOverDanglingLink(int directoryFd, const char* from, const char* to);

}  // namespace zel
