#include "host/files/replace_if_unchanged.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "host/files/rename_no_replace.h"

namespace zel {
namespace {

// The version `name` reaches, through a link as a lock is taken.
FileVersion VersionAt(int directoryFd, const char* name) {
  struct stat st;
  if (fstatat(directoryFd, name, &st, 0) != 0) return {};
  return VersionOfStat(st);
}

}  // namespace

int ReplaceIfUnchanged(int directoryFd, const char* from, const char* to,
                       const FileVersion& expected) {
  // Where the name is free, nothing can be lost: a list removed meanwhile
  // gets the writer's version, as a sync engine lets a change win over a
  // removal.
  const auto intoFreeName = [&] {
    const int error = RenameWithoutReplacing(directoryFd, from, to);
    return error == EEXIST ? ESTALE : error;
  };
  if (!expected.exists) return intoFreeName();
#if defined(RENAME_EXCHANGE) && !defined(__EMSCRIPTEN__)
  if (renameat2(directoryFd, from, directoryFd, to, RENAME_EXCHANGE) == 0) {
    if (VersionAt(directoryFd, from) == expected) {
      // The old file is out of the name; where it cannot be removed it is
      // a hidden leftover, which the next sweep of abandoned files takes.
      unlinkat(directoryFd, from, 0);
      return 0;
    }
    // Another program's file came out: it goes back under its name. (Were
    // that swap to fail, the two would have traded places: both are still
    // there, the other's under `from`, kept as the copy would be.)
    renameat2(directoryFd, from, directoryFd, to, RENAME_EXCHANGE);
    return ESTALE;
  }
  if (errno == ENOENT) return intoFreeName();
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
#endif
  const FileVersion now = VersionAt(directoryFd, to);
  if (!now.exists) return intoFreeName();
  if (now != expected) return ESTALE;
  return renameat(directoryFd, from, directoryFd, to) == 0 ? 0 : errno;
}

Removal RemoveIfUnchanged(int directoryFd, const char* name, const FileVersion& expected,
                          std::string& keptAs) {
  keptAs.clear();
  // Not a temporary file's name: no sweep of abandoned files may take
  // another program's file while it is aside.
  std::random_device random;
  std::string aside;
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    char candidate[40];
    std::snprintf(candidate, sizeof candidate, ".zelvora-aside-%08x",
                  static_cast<unsigned>(random()));
    aside = candidate;
    error = RenameWithoutReplacing(directoryFd, name, aside.c_str());
  }
  if (error == ENOENT) return Removal::Gone;
  if (error != 0) {
    errno = error;
    return Removal::Changed;
  }
  if (VersionAt(directoryFd, aside.c_str()) == expected) {
    if (unlinkat(directoryFd, aside.c_str(), 0) == 0) return Removal::Removed;
    error = errno;
  }
  if (RenameWithoutReplacing(directoryFd, aside.c_str(), name) != 0) keptAs = aside;
  errno = error;
  return Removal::Changed;
}

}  // namespace zel
