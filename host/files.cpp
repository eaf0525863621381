// POSIX implementation of the programs' file layer: files relative to one
// directory descriptor, buffered reading, whole-entry durable writes, and
// replacement through a temporary file and a rename.
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <random>

#include "screen/cp437.h"

namespace zel {

int FailureCodeForErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EISDIR:
      return kFileNotFound;
    case EEXIST:
      return kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
    case ETIMEDOUT:
      return kDiskNotReady;
    case EIO:
      return kDeviceIoError;
    default:
      return kPathAccessError;
  }
}

struct Files::OpenFile {
  FileId id;
  int fd;
  std::string target;     // host name of a replacement's final file
  std::string temporary;  // host name of a replacement's temporary file
  std::vector<char> buffer;
  size_t position = 0;
  bool ended = false;
};

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

bool SafeName(std::string_view name) {
  if (name == "." || name == ".." || name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || c == '/';
  });
}

template <typename Visit>
void ForEachEntry(int directoryFd, Visit visit) {
  const int fd = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    visit(name);
  }
  closedir(dir);
}

}  // namespace

Files::Files(std::string directory) : directory_(std::move(directory)) {
  directoryFd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  char path[PATH_MAX];
  if (directoryFd_ >= 0 && realpath(directory_.c_str(), path)) absoluteDirectory_ = path;
}

Files::~Files() {
  CloseAll();
  if (directoryFd_ >= 0) close(directoryFd_);
}

int Files::InjectedError(HostOperation operation) {
  return faultHook_ ? faultHook_(operation) : 0;
}

bool Files::DirectoryGone() {
  struct stat opened;
  if (fstat(directoryFd_, &opened) != 0 || opened.st_nlink == 0) return true;
  if (absoluteDirectory_.empty()) return false;
  // Writes into a directory that its path no longer reaches (a drive
  // unmounted under the program) would be lost when the last file closes.
  struct stat named;
  return stat(absoluteDirectory_.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
         named.st_ino != opened.st_ino;
}

int Files::FailureCodeFor(int error) {
  return DirectoryGone() ? kDiskNotReady : FailureCodeForErrno(error);
}

void Files::Fail(int code) {
  if (handler_) handler_(code);
  // A handler returns only to let a taken rename target count as done.
  if (code != kFileExists || !handler_) throw FileFailure{code};
}

std::string Files::HostName(std::string_view name) {
  if (!SafeName(name)) return {};
  const std::string host = Cp437ToUtf8(name);
  struct stat st;
  if (fstatat(directoryFd_, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return host;
  std::string match;
  ForEachEntry(directoryFd_, [&](std::string_view entry) {
    if (match.empty() && EqualIgnoringAsciiCase(entry, host)) match = entry;
  });
  return match.empty() ? host : match;
}

FileId Files::Adopt(int fd, std::string target, std::string temporary) {
  auto file = std::make_unique<OpenFile>();
  file->id = nextId_++;
  file->fd = fd;
  file->target = std::move(target);
  file->temporary = std::move(temporary);
  open_.push_back(std::move(file));
  return open_.back()->id;
}

FileId Files::Open(std::string_view name, int flags, bool replacement) {
  if (directoryFd_ < 0 || DirectoryGone()) {
    Fail(kDiskNotReady);
    return -1;
  }
  const std::string host = HostName(name);
  if (host.empty()) {
    Fail(kFileNotFound);
    return -1;
  }
  if (replacement || (flags & O_ACCMODE) != O_RDONLY) {
    if (const int error = InjectedError(HostOperation::Create)) {
      Fail(FailureCodeFor(error));
      return -1;
    }
  }
  if (replacement) {
    // A file that may not be written must not be replaced either, though
    // its folder would let a new file take its place.
    if (faccessat(directoryFd_, host.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
      Fail(FailureCodeFor(errno));
      return -1;
    }
    // The temporary file takes the old file's permissions, so the replaced
    // list keeps them.
    struct stat old;
    const mode_t mode = fstatat(directoryFd_, host.c_str(), &old, 0) == 0 ? (old.st_mode & 0777)
                                                                          : 0644;
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      char temporary[64];
      std::snprintf(temporary, sizeof temporary, ".zelvora-%08x.tmp", random());
      const int fd = openat(directoryFd_, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                            mode);
      if (fd >= 0) {
        fchmod(fd, mode);
        return Adopt(fd, host, temporary);
      }
      if (errno != EEXIST) break;
    }
    Fail(FailureCodeFor(errno));
    return -1;
  }
  const int fd = openat(directoryFd_, host.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail(FailureCodeFor(errno));
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    Fail(kFileNotFound);
    return -1;
  }
  return Adopt(fd, {}, {});
}

FileId Files::OpenForReading(std::string_view name) { return Open(name, O_RDONLY, false); }

FileId Files::OpenForWriting(std::string_view name) {
  return Open(name, O_WRONLY | O_CREAT | O_TRUNC, false);
}

FileId Files::OpenForAppending(std::string_view name) {
  return Open(name, O_WRONLY | O_CREAT | O_APPEND, false);
}

FileId Files::OpenReplacement(std::string_view name) { return Open(name, 0, true); }

FileId Files::OpenDataForReading(std::string_view name) {
  if (Exists(name)) return OpenForReading(name);
  if (SafeName(name)) {
    for (const std::string& dir : dataDirectoriesSet_ ? dataDirectories_ : DataDirectories()) {
      const std::string path = dir + "/" + Cp437ToUtf8(name);
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) return Adopt(fd, {}, {});
    }
  }
  Fail(kFileNotFound);
  return -1;
}

Files::OpenFile* Files::Find(FileId file) {
  for (auto& open : open_) {
    if (open->id == file) return open.get();
  }
  return nullptr;
}

void Files::Close(FileId file) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](auto& f) { return f->id == file; });
  if (it == open_.end()) return;
  close((*it)->fd);
  // A replacement that was never committed leaves the old file as it was.
  if (!(*it)->temporary.empty()) unlinkat(directoryFd_, (*it)->temporary.c_str(), 0);
  open_.erase(it);
}

void Files::CloseAll() {
  while (!open_.empty()) Close(open_.back()->id);
}

void Files::CommitReplacement(FileId id) {
  OpenFile* file = Find(id);
  if (!file || file->temporary.empty()) return;
  int error = InjectedError(HostOperation::Sync);
  if (error == 0 && fsync(file->fd) != 0) error = errno;
  if (error == 0) error = InjectedError(HostOperation::Rename);
  if (error == 0 &&
      renameat(directoryFd_, file->temporary.c_str(), directoryFd_, file->target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    const int code = FailureCodeFor(error);
    Close(id);
    Fail(code);
    return;
  }
  file->temporary.clear();
  fsync(directoryFd_);
  Close(id);
  if (DirectoryGone()) Fail(kDiskNotReady);
}

void Files::Rename(std::string_view from, std::string_view to) {
  const std::string source = HostName(from);
  const std::string target = HostName(to);
  if (source.empty() || target.empty()) {
    Fail(kFileNotFound);
    return;
  }
  if (const int error = InjectedError(HostOperation::Rename)) {
    Fail(FailureCodeFor(error));
    return;
  }
  if (renameat2(directoryFd_, source.c_str(), directoryFd_, target.c_str(), RENAME_NOREPLACE) ==
      0) {
    fsync(directoryFd_);
    return;
  }
  if (errno == EINVAL || errno == ENOSYS) {
    // File systems without the flag: a link fails when the target exists.
    if (linkat(directoryFd_, source.c_str(), directoryFd_, target.c_str(), 0) == 0) {
      unlinkat(directoryFd_, source.c_str(), 0);
      fsync(directoryFd_);
      return;
    }
  }
  Fail(FailureCodeFor(errno));
}

bool Files::Exists(std::string_view name) {
  const std::string host = HostName(name);
  struct stat st;
  return !host.empty() && directoryFd_ >= 0 && fstatat(directoryFd_, host.c_str(), &st, 0) == 0;
}

bool Files::Refill(OpenFile& file) {
  if (file.position < file.buffer.size()) return true;
  if (file.ended) return false;
  file.buffer.resize(65536);
  ssize_t n;
  do {
    n = read(file.fd, file.buffer.data(), file.buffer.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    const int code = FailureCodeFor(errno);
    file.buffer.clear();
    file.position = 0;
    Fail(code == kFileNotFound ? kDeviceIoError : code);
    return false;
  }
  file.buffer.resize(static_cast<size_t>(n));
  file.position = 0;
  if (n == 0) file.ended = true;
  return n > 0;
}

bool Files::AtEnd(FileId id) {
  OpenFile* file = Find(id);
  return !file || !Refill(*file);
}

int Files::PeekByte(FileId id) {
  OpenFile* file = Find(id);
  if (!file || !Refill(*file)) return -1;
  return static_cast<unsigned char>(file->buffer[file->position]);
}

int Files::ReadByte(FileId id) {
  OpenFile* file = Find(id);
  if (!file || !Refill(*file)) return -1;
  return static_cast<unsigned char>(file->buffer[file->position++]);
}

int Files::Descriptor(FileId id) {
  OpenFile* file = Find(id);
  return file ? file->fd : -1;
}

std::string_view Files::Ahead(FileId id) {
  OpenFile* file = Find(id);
  if (!file || !Refill(*file)) return {};
  return {file->buffer.data() + file->position, file->buffer.size() - file->position};
}

void Files::Skip(FileId id, size_t count) {
  if (OpenFile* file = Find(id)) {
    file->position = std::min(file->position + count, file->buffer.size());
  }
}

bool Files::ReadLine(FileId id, std::string& line) {
  line.clear();
  if (AtEnd(id)) return false;
  for (int b = ReadByte(id); b >= 0; b = ReadByte(id)) {
    if (b == '\n') break;
    if (b == '\r') {
      if (PeekByte(id) == '\n') ReadByte(id);
      break;
    }
    line.push_back(static_cast<char>(b));
  }
  return true;
}

void Files::Write(FileId id, std::string_view bytes) {
  OpenFile* file = Find(id);
  if (!file) return;
  const off_t before = lseek(file->fd, 0, SEEK_END);
  // A failed write or fsync cuts the file back to what it held before, so
  // that no part of these bytes stays.
  auto fail = [&](int error) {
    const int code = FailureCodeFor(error);
    if (before >= 0 && ftruncate(file->fd, before) == 0) fsync(file->fd);
    Fail(code);
  };
  size_t done = 0;
  while (done < bytes.size()) {
    if (const int error = InjectedError(HostOperation::Write)) return fail(error);
    const ssize_t n = write(file->fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(n);
  }
  // A replacement is forced to the disk once, when it is committed; it
  // is written in pieces and needs no fsync for each.
  if (file->temporary.empty()) {
    if (const int error = InjectedError(HostOperation::Sync)) return fail(error);
    if (fsync(file->fd) != 0) return fail(errno);
  }
  // The bytes reached a file whose directory went away: they are lost with
  // it, and the user must hear of it.
  if (DirectoryGone()) Fail(kDiskNotReady);
}

DirectoryListing Files::List(std::string_view suffix) {
  DirectoryListing listing;
  if (directoryFd_ < 0 || DirectoryGone()) {
    Fail(kDiskNotReady);
    return listing;
  }
  char path[PATH_MAX];
  if (realpath(directory_.c_str(), path)) {
    std::string bytes;
    listing.path = Cp437FromUtf8(path, bytes) ? bytes : directory_;
  }
  ForEachEntry(directoryFd_, [&](std::string_view name) {
    std::string bytes;
    if (!Cp437FromUtf8(name, bytes) || !EndsWithIgnoringAsciiCase(bytes, suffix)) return;
    struct stat st;
    const bool isDirectory = fstatat(directoryFd_, std::string(name).c_str(), &st, 0) == 0 &&
                             S_ISDIR(st.st_mode);
    listing.entries.push_back(DirectoryEntry{bytes, isDirectory});
  });
  std::sort(listing.entries.begin(), listing.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) {
              std::string la = a.name, lb = b.name;
              for (auto* s : {&la, &lb}) {
                for (char& c : *s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
              }
              return la != lb ? la < lb : a.name < b.name;
            });
  struct statvfs vfs;
  if (fstatvfs(directoryFd_, &vfs) == 0) {
    listing.freeBytes = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  }
  if (listing.entries.empty()) Fail(kFileNotFound);
  return listing;
}

}  // namespace zel
