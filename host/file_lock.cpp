// Taking and releasing the advisory lock on a file of the programs' folder.
// The lock is on the file that the name reaches when the lock is granted:
// a list replaced by a rename while this program waited is a new file, so
// the name is looked at again once the lock is held.
#include "host/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files.h"

namespace zel {

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

void FileLock::Release() {
  // Closing the descriptor gives up the lock.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

FileLock Files::LockForWriting(std::string_view name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string host = HostName(name);
    if (directoryFd_ < 0 || host.empty()) {
      Fail(directoryFd_ < 0 ? kDiskNotReady : kFileNotFound);
      return {};
    }
    const int fd = openat(directoryFd_, host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      Fail(FailureCodeFor(errno));
      return {};
    }
    struct stat held;
    if (fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
      close(fd);
      Fail(kFileNotFound);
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
    struct stat named;
    if (fstatat(directoryFd_, host.c_str(), &named, 0) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino) {
      return FileLock(fd);
    }
    // The name was given to another file (a list replaced) while the lock
    // was being taken: lock that one instead.
    close(fd);
  }
  Fail(kPathAccessError);
  return {};
}

}  // namespace zel
