// See plain_writes.h.
#include "host/files/plain_writes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "host/files/rename_no_replace.h"

namespace zel {

bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, std::string& bytes, size_t most) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > most) {
      errno = EFBIG;
      return false;
    }
  }
}

bool MakeFolders(const std::string& path, mode_t mode) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

int WriteNewFile(int directoryFd, const std::string& name, std::string_view bytes) {
  static std::atomic<unsigned> made{0};
  const std::string temporary =
      ".zelvora-new-" + std::to_string(getpid()) + "-" + std::to_string(++made) + ".tmp";
  const int fd = openat(directoryFd, temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) error = errno ? errno : EIO;
  close(fd);
  if (!error) error = RenameWithoutReplacing(directoryFd, temporary.c_str(), name.c_str());
  if (error) unlinkat(directoryFd, temporary.c_str(), 0);
  return error;
}

}  // namespace zel
