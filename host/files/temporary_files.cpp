#include "host/files/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

namespace zel {
namespace {

constexpr std::string_view kPrefix = ".zelvora-";
constexpr std::string_view kSuffix = ".tmp";
constexpr size_t kDigits = 8;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether `name` in `directoryFd` is still the file open as `fd`.
bool NameIsFile(int directoryFd, const char* name, int fd) {
  struct stat named, opened;
  return fstatat(directoryFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && fstat(fd, &opened) == 0 &&
         SameFile(named, opened);
}

std::vector<std::string> TemporaryNames(int directoryFd) {
  std::vector<std::string> names;
  const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  closedir(dir);
  return names;
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  for (const char c : name.substr(kPrefix.size(), kDigits)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int CreateTemporaryFile(int directoryFd, int access, mode_t mode, std::string& name) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char candidate[32];
    std::snprintf(candidate, sizeof candidate, ".zelvora-%08x.tmp",
                  static_cast<unsigned>(random()));
    const int fd =
        openat(directoryFd, candidate, access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // A file system without locks answers with an error other than
    // EWOULDBLOCK; its files are then never taken for abandoned ones.
    const bool heldByAnother = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // Another program's sweep can take a new file in the moment before it
    // is locked: then the name is no longer this file, and a fresh one is
    // made.
    if (heldByAnother || !NameIsFile(directoryFd, candidate, fd)) {
      close(fd);
      continue;
    }
    name = candidate;
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveAbandonedTemporaryFiles(int directoryFd, const std::vector<std::string>& own) {
  for (const std::string& name : TemporaryNames(directoryFd)) {
    if (std::find(own.begin(), own.end(), name) != own.end()) continue;
    const int fd =
        openat(directoryFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        NameIsFile(directoryFd, name.c_str(), fd)) {
      unlinkat(directoryFd, name.c_str(), 0);
    }
    close(fd);
  }
}

}  // namespace zel
