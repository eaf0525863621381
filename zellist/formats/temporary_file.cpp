// Temporary files in $TMPDIR (else /tmp): without a name where the file
// system makes such files, so that a program killed while it writes one
// leaves nothing behind, and named only when a reader needs a name.
#include "zellist/formats/temporary_file.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace zel::zellist {

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) close(fd_);
  Unlink();
}

bool TemporaryFile::Create(std::string& error) {
  const char* folder = std::getenv("TMPDIR");
  folder_ = folder && *folder ? folder : "/tmp";
  // A file without a name, where the file system makes one: a program
  // killed while it unpacks leaves nothing behind.
#ifdef O_TMPFILE
  fd_ = open(folder_.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ >= 0) return true;
#endif
  path_ = folder_ + "/zellist-XXXXXX";
  fd_ = mkostemp(path_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    error = "no temporary file can be made in " + folder_ + " (" + std::strerror(errno) + ")";
    return false;
  }
  named_ = true;
  return true;
}

bool TemporaryFile::Name(std::string& error) {
  if (named_) return true;
  std::random_device random;
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = folder_ + "/zellist-" + std::to_string(random());
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named_ = true;
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = "its collection cannot be named in the temporary folder " + folder_ + " (" +
          std::strerror(errno) + ")";
  return false;
}

bool TemporaryFile::Append(const char* bytes, size_t size, std::string& error) {
  while (size > 0) {
    const ssize_t n = write(fd_, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : ENOSPC;
      error = code == ENOSPC || code == EDQUOT || code == EFBIG
                  ? "it does not fit in the temporary folder " + folder_
                  : "its collection cannot be unpacked (" + std::string(std::strerror(code)) + ")";
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
    size_ += static_cast<uint64_t>(n);
  }
  return true;
}

void TemporaryFile::Unlink() {
  if (named_) unlink(path_.c_str());
  named_ = false;
}

uint64_t TemporaryFile::FreeBytes() const {
  struct statvfs vfs;
  if (fd_ < 0 || fstatvfs(fd_, &vfs) != 0) return UINT64_MAX;
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace zel::zellist
