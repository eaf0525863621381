#include "host/files/rename_no_replace.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zel {
namespace {

// Errors by which a file system says it has no such rename flag.
bool FlagUnsupported(int error) {
  return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// Errors by which a file system says it makes no hard links (FAT answers
// EPERM, a browser's in-memory file system EMLINK).
bool LinksRefused(int error) {
  return error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP ||
         error == ENOSYS || error == EINVAL;
}

int RenameWithFlag(int directoryFd, const char* from, const char* to) {
#if defined(RENAME_NOREPLACE) && !defined(__EMSCRIPTEN__)
  return renameat2(directoryFd, from, directoryFd, to, RENAME_NOREPLACE) == 0 ? 0 : errno;
#else
  (void)directoryFd;
  (void)from;
  (void)to;
  return ENOSYS;
#endif
}

}  // namespace

int RenameIfAbsent(int directoryFd, const char* from, const char* to) {
  struct stat st;
  if (fstatat(directoryFd, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return renameat(directoryFd, from, directoryFd, to) == 0 ? 0 : errno;
}

namespace {

bool IsDanglingLink(int directoryFd, const char* name) {
  struct stat st;
  return fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
         fstatat(directoryFd, name, &st, 0) != 0 && errno == ENOENT;
}

}  // namespace

// (`from` goes unused where the system has no exchanging rename.)
int RenameOverDanglingLink(int directoryFd, [[maybe_unused]] const char* from, const char* to) {
  if (!IsDanglingLink(directoryFd, to)) return EEXIST;
#if defined(RENAME_EXCHANGE) && !defined(__EMSCRIPTEN__)
  if (renameat2(directoryFd, from, directoryFd, to, RENAME_EXCHANGE) != 0) return EEXIST;
  if (IsDanglingLink(directoryFd, from)) return unlinkat(directoryFd, from, 0) == 0 ? 0 : errno;
  renameat2(directoryFd, from, directoryFd, to, RENAME_EXCHANGE);
#endif
  return EEXIST;
}

int RenameWithoutReplacing(int directoryFd, const char* from, const char* to) {
  const int flagged = RenameWithFlag(directoryFd, from, to);
  if (!FlagUnsupported(flagged)) return flagged;
  if (linkat(directoryFd, from, directoryFd, to, 0) != 0) {
    const int error = errno;
    return LinksRefused(error) ? RenameIfAbsent(directoryFd, from, to) : error;
  }
  if (unlinkat(directoryFd, from, 0) == 0) return 0;
  // The old name could not go: take the new one back, so that the two
  // never stay names of one file.
  const int error = errno;
  unlinkat(directoryFd, to, 0);
  return error;
}

}  // namespace zel
