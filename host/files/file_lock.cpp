// Taking and releasing the advisory lock on a file of the programs' folder.
// The lock is on the file that the name reaches when the lock is granted:
// a list replaced by a rename while this program waited is a new file, so
// the name is looked at again once the lock is held.
#include "host/files/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files/files.h"

namespace zel {

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    version_ = other.version_;
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::Release() {
  // Closing the descriptor gives up the lock.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

namespace {

bool SameFile(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

FileLock Files::LockForWriting(std::string_view name) {
  // The file is opened as any list is read (the same names, the same
  // refusals and failures), and the lock taken on a descriptor of its own
  // that outlives the program's other files.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const FileId id = OpenForLocking(name);
    const int fd = fcntl(Descriptor(id), F_DUPFD_CLOEXEC, 0);
    Close(id);
    if (fd < 0) {
      Fail(FailureCodeFor(errno));
      return {};
    }
    int result;
    do {
      result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EWOULDBLOCK) {
      close(fd);
      return {};
    }
    // A file system without locks (ENOLCK, EOPNOTSUPP) still lets the flow
    // write; the descriptor is kept so that the lock reads as held.
    const FileId named = OpenForLocking(name);
    const bool same = SameFile(fd, Descriptor(named));
    Close(named);
    struct stat locked;
    if (same && fstat(fd, &locked) == 0) return FileLock(fd, VersionOfStat(locked));
    // The name was given to another file (a list replaced) while the lock
    // was being taken: lock that one instead.
    close(fd);
  }
  Fail(kPathAccessError);
  return {};
}

bool Files::StillNamed(FileId file, std::string_view name) {
  const int fd = Descriptor(file);
  const std::string host = HostName(name);
  if (fd < 0 || host.empty() || directoryFd_ < 0) return true;
  struct stat open, named;
  if (fstatat(directoryFd_, host.c_str(), &named, 0) != 0) return DirectoryGone();
  return fstat(fd, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace zel
