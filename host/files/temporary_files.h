// The hidden files the programs write beside the lists: a list being
// written again (before it is renamed over the old one) and the
// placeholder of a new list. Each is named ".zelvora-" + 8 hex digits +
// ".tmp", which no "*.rus" listing shows, and is held under an exclusive
// lock (flock) for as long as its program has it open. The lock is what
// tells an abandoned file from one in use: a process that is killed loses
// its locks with its open files, on every file system that keeps locks,
// while a pid written into the name could be taken by another process or
// belong to another machine.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace zel {

bool IsTemporaryName(std::string_view name);

// Creates a temporary file in `directoryFd`, exclusively (never an
// existing name, never through a link), open with `access` (O_RDWR, or
// O_RDONLY for a file that is only renamed) and locked. Returns its
// descriptor and sets `name`, or -1 with errno set.
int CreateTemporaryFile(int directoryFd, int access, mode_t mode, std::string& name);

// Removes every temporary file in `directoryFd` that no process holds: the
// leftovers of programs that were killed while they wrote. Where the file
// system keeps no locks, nothing is removed, since nothing can tell. The
// names in `own` (this program's own temporary files, still being written)
// are never removed, also where locks only pretend to work (a browser's
// file system, whose flock always succeeds).
void RemoveAbandonedTemporaryFiles(int directoryFd, const std::vector<std::string>& own = {});

}  // namespace zel
