// Opening files of the file layer's folder: for reading, emptied for
// writing, for appending, and the shipped files; the table of open files
// and closing them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host/files/files.h"
#include "host/files/files_internal.h"
#include "screen/cp437.h"

namespace zel {

namespace file_layer {

int OpenRegularFile(int directoryFd, const char* name, int flags, mode_t mode) {
  const int fd = openat(directoryFd, name, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = ENOENT;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace file_layer

using file_layer::OpenRegularFile;
using file_layer::SafeName;

namespace {

// Whether `name` names something other than a regular file (through links).
bool NamesOtherThanFile(int directoryFd, const char* name) {
  struct stat st;
  return fstatat(directoryFd, name, &st, 0) == 0 && !S_ISREG(st.st_mode);
}

NotAFile KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return NotAFile::Link;
  if (S_ISDIR(mode)) return NotAFile::Folder;
  if (S_ISFIFO(mode)) return NotAFile::Pipe;
  if (S_ISSOCK(mode)) return NotAFile::Socket;
  return S_ISREG(mode) ? NotAFile::None : NotAFile::Device;
}

// What `name` itself is when it is taken but is no regular file of the
// folder (a link counts as a link, wherever it leads); None when it is a
// regular file or not there.
NotAFile NotAFileOfTheFolder(int directoryFd, const char* name) {
  struct stat st;
  if (fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return NotAFile::None;
  return KindOf(st.st_mode);
}

// Opens `name` emptied, for writing. A name that is a link to a file
// elsewhere (a symbolic link, or one of several names of a file) is not
// emptied, since that would empty the other file: the name gets a new empty
// file of its own.
int OpenEmptied(int directoryFd, const char* name) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW;
  int fd = OpenRegularFile(directoryFd, name, flags);
  struct stat st;
  const bool linked =
      (fd < 0 && errno == ELOOP) || (fd >= 0 && fstat(fd, &st) == 0 && st.st_nlink > 1);
  if (linked) {
    if (fd >= 0) close(fd);
    if (unlinkat(directoryFd, name, 0) != 0) return -1;
    fd = OpenRegularFile(directoryFd, name, flags | O_EXCL);
  }
  if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) return fd;
  if (ftruncate(fd, 0) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  // On some FUSE file systems (fusefat) a write through the handle that
  // emptied a file brings its old length back: the emptied file is opened
  // afresh.
  close(fd);
  fd = OpenRegularFile(directoryFd, name, O_WRONLY | O_NOFOLLOW);
  struct stat reopened;
  if (fd >= 0 && (fstat(fd, &reopened) != 0 || reopened.st_ino != st.st_ino)) {
    close(fd);
    errno = EIO;
    return -1;
  }
  return fd;
}

// Opens `name` for appending, creating it when there is none. A new file is
// made in the folder itself, never at the end of a dangling link. There is
// no O_APPEND: FAT through FUSE refuses every write through a handle opened
// with it, and Write puts each entry at the end of the file as it is then.
// The file is opened for reading too where it allows that (see WriteAtEnd).
int OpenForAppendingAt(int directoryFd, const char* name) {
  int fd = OpenRegularFile(directoryFd, name, O_RDWR | O_NOFOLLOW);
  if (fd < 0 && errno == EACCES) fd = OpenRegularFile(directoryFd, name, O_WRONLY | O_NOFOLLOW);
  if (fd >= 0 || errno != ENOENT) return fd;
  const int created = OpenRegularFile(directoryFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (created < 0 && errno == EEXIST) errno = ENOENT;
  return created;
}

}  // namespace

FileId Files::Adopt(int fd, std::string target, std::string temporary) {
  auto file = std::make_unique<OpenFile>();
  file->id = nextId_++;
  file->fd = fd;
  file->target = std::move(target);
  file->temporary = std::move(temporary);
  open_.push_back(std::move(file));
  return open_.back()->id;
}

FileId Files::Open(std::string_view name, OpenMode mode) {
  if (!Reattach()) {
    Fail(kDiskNotReady);
    return -1;
  }
  const std::string host = HostName(name);
  if (host.empty()) {
    Fail(kFileNotFound);
    return -1;
  }
  if (mode != OpenMode::Read) {
    if (const int error = InjectedError(HostOperation::Create)) {
      Fail(FailureCodeFor(error));
      return -1;
    }
  }
  if (mode == OpenMode::Replace) return OpenReplacementFile(host);
  // Only a regular file is a list: a folder, a FIFO or a device under its
  // name (or a link to one) is a file that is not there. A list is read
  // and appended to only as a file of the folder itself, never through a
  // link.
  const bool ownFileOnly = mode == OpenMode::Read || mode == OpenMode::Append;
  const auto refuse = [&](NotAFile kind) {
    std::string bytes;
    Refuse(kind, Cp437FromUtf8(host, bytes) ? bytes : std::string(name));
    return -1;
  };
  const NotAFile itself = NotAFileOfTheFolder(directoryFd_, host.c_str());
  if (ownFileOnly && itself != NotAFile::None) return refuse(itself);
  // A link may lead to a list, to be locked or replaced; never to a
  // folder, a FIFO or a device.
  if (NamesOtherThanFile(directoryFd_, host.c_str())) return refuse(itself);
  int fd = -1;
  switch (mode) {
    case OpenMode::Read:
      fd = OpenRegularFile(directoryFd_, host.c_str(), O_RDONLY | O_NOFOLLOW);
      break;
    case OpenMode::Lock:
      fd = OpenRegularFile(directoryFd_, host.c_str(), O_RDONLY);
      break;
    case OpenMode::Write:
      fd = OpenEmptied(directoryFd_, host.c_str());
      break;
    default:
      fd = OpenForAppendingAt(directoryFd_, host.c_str());
      break;
  }
  // A link put in the name's place since it was looked at.
  if (fd < 0 && ownFileOnly && errno == ELOOP) return refuse(NotAFile::Link);
  if (fd < 0) {
    Fail(FailureCodeFor(errno));
    return -1;
  }
  return Adopt(fd, {}, {});
}

FileId Files::OpenForReading(std::string_view name) { return Open(name, OpenMode::Read); }
FileId Files::OpenForWriting(std::string_view name) { return Open(name, OpenMode::Write); }
FileId Files::OpenForAppending(std::string_view name) { return Open(name, OpenMode::Append); }
FileId Files::OpenReplacement(std::string_view name) { return Open(name, OpenMode::Replace); }
FileId Files::OpenForLocking(std::string_view name) { return Open(name, OpenMode::Lock); }

FileVersion Files::VersionOf(std::string_view name) {
  if (!Reattach()) return {};
  const std::string host = HostName(name);
  struct stat st;
  if (host.empty() || fstatat(directoryFd_, host.c_str(), &st, 0) != 0) return {};
  return VersionOfStat(st);
}

FileVersion Files::VersionOfOpen(FileId file) {
  struct stat st;
  const int fd = Descriptor(file);
  if (fd < 0 || fstat(fd, &st) != 0) return {};
  return VersionOfStat(st);
}

FileId Files::OpenDataForReading(std::string_view name) {
  // Anything but a regular file in the current folder is not there, and
  // the installed copy is used.
  if (Reattach()) {
    const std::string host = HostName(name);
    const int fd = host.empty() ? -1 : OpenRegularFile(directoryFd_, host.c_str(), O_RDONLY);
    if (fd >= 0) return Adopt(fd, {}, {});
  }
  if (SafeName(name)) {
    // The data directory that held the name last time is tried first: the
    // glyph template is opened once for each of the 47 letters.
    const std::vector<std::string>& directories = DataDirectoryList();
    const std::string host = Cp437ToUtf8(name);
    const auto found = dataFoundIn_.find(host);
    const size_t first = found == dataFoundIn_.end() ? 0 : found->second;
    for (size_t k = 0; k < directories.size(); ++k) {
      const size_t at = (first + k) % directories.size();
      const std::string path = directories[at] + "/" + host;
      const int fd = OpenRegularFile(AT_FDCWD, path.c_str(), O_RDONLY);
      if (fd < 0) continue;
      dataFoundIn_[host] = at;
      return Adopt(fd, {}, {});
    }
  }
  Fail(kFileNotFound);
  return -1;
}

const std::vector<std::string>& Files::DataDirectoryList() {
  if (!dataDirectoriesSet_) SetDataDirectories(DataDirectories());
  return dataDirectories_;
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

int Files::Descriptor(FileId id) {
  OpenFile* file = Find(id);
  return file ? file->fd : -1;
}

}  // namespace zel
