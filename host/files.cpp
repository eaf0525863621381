// POSIX implementation of the programs' file layer: files relative to one
// directory descriptor, buffered reading, whole-entry durable writes, and
// replacement through a temporary file and a rename.
#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "host/rename_no_replace.h"
#include "host/temporary_files.h"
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

// Opens `name` in `directoryFd` without waiting on it: a FIFO or a device
// under a list's name would otherwise block the open for good. Only a
// regular file is kept; for anything else the result is -1 with ENOENT, a
// file that is not there.
int OpenRegularFile(int directoryFd, const char* name, int flags, mode_t mode = 0644) {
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

// Whether `name` names something other than a regular file (through links).
bool NamesOtherThanFile(int directoryFd, const char* name) {
  struct stat st;
  return fstatat(directoryFd, name, &st, 0) == 0 && !S_ISREG(st.st_mode);
}

// Whether the directory open as `fd` is the top of a file system of its own
// (a disk mounted there).
bool IsMountTop(int fd) {
  struct stat here, parent;
  return fstat(fd, &here) == 0 && fstatat(fd, "..", &parent, 0) == 0 &&
         here.st_dev != parent.st_dev;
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
  int fd = OpenRegularFile(directoryFd, name, O_RDWR);
  if (fd < 0 && errno == EACCES) fd = OpenRegularFile(directoryFd, name, O_WRONLY);
  if (fd >= 0 || errno != ENOENT) return fd;
  const int created = OpenRegularFile(directoryFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
  if (created < 0 && errno == EEXIST) errno = ENOENT;
  return created;
}

// Writes `bytes` at `end`, the end of the file. FAT through FUSE (fusefat)
// refuses a first write through a handle that starts exactly at the end of
// the file, and then misplaces later ones; a handle that has read the last
// byte first writes there as it should. Returns how many bytes were
// written, or -1 with errno.
ssize_t WriteAtEnd(int fd, off_t end, std::string_view bytes) {
  // On a file open for writing only the read fails, and nothing is lost.
  char last;
  [[maybe_unused]] const ssize_t read = end > 0 ? pread(fd, &last, 1, end - 1) : 0;
  ssize_t n;
  do {
    n = pwrite(fd, bytes.data(), bytes.size(), end);
  } while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace

Files::Files(std::string directory) : directory_(std::move(directory)) {
  // A write past the file-size limit (ulimit -f) must fail with EFBIG, to be
  // cut back and reported as a full disk, not end the program unannounced.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, nullptr);

  directoryFd_ = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  char path[PATH_MAX];
  if (directoryFd_ >= 0 && realpath(directory_.c_str(), path)) {
    absoluteDirectory_ = path;
  } else if (!directory_.empty() && directory_[0] == '/') {
    absoluteDirectory_ = directory_;
  } else if (getcwd(path, sizeof path)) {
    absoluteDirectory_ = std::string(path) + "/" + directory_;
  }
  if (directoryFd_ >= 0) {
    mountTop_ = IsMountTop(directoryFd_);
    RemoveAbandonedTemporaryFiles(directoryFd_);
  }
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
  if (directoryFd_ < 0 || fstat(directoryFd_, &opened) != 0 || opened.st_nlink == 0) return true;
  if (absoluteDirectory_.empty()) return false;
  // Writes into a directory that its path no longer reaches (a drive
  // unmounted under the program) would be lost when the last file closes.
  struct stat named;
  return stat(absoluteDirectory_.c_str(), &named) != 0 || named.st_dev != opened.st_dev ||
         named.st_ino != opened.st_ino;
}

bool Files::Reattach() {
  if (!DirectoryGone()) return true;
  // Files still open belong to the folder that went away; their writes
  // must go on failing, so the folder is taken up again only without them.
  if (!open_.empty() || absoluteDirectory_.empty()) return false;
  const int fd = open(absoluteDirectory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Where a disk was mounted, the bare folder under it is no disk: the
  // drive stays not ready until a disk is mounted there again.
  if (mountTop_ && !IsMountTop(fd)) {
    close(fd);
    return false;
  }
  if (directoryFd_ >= 0) close(directoryFd_);
  directoryFd_ = fd;
  // The program's current folder is this folder: it follows, so that
  // whatever else works in the current folder finds the folder that is
  // there now.
  if (directory_ == "." && fchdir(fd) != 0) return false;
  return true;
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
  // The name as the folder stores it: on a file system that ignores case
  // (FAT), "verbs.rus" opens VERBS.RUS as well, and a list written again
  // must keep the name that DOS gave it.
  bool exact = false;
  std::string match;
  ForEachEntry(directoryFd_, [&](std::string_view entry) {
    if (entry == host) exact = true;
    if (match.empty() && EqualIgnoringAsciiCase(entry, host)) match = entry;
  });
  return exact || match.empty() ? host : match;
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
  // name (or a link to one) is a file that is not there.
  if (NamesOtherThanFile(directoryFd_, host.c_str())) {
    Fail(kFileNotFound);
    return -1;
  }
  int fd = -1;
  switch (mode) {
    case OpenMode::Read:
      fd = OpenRegularFile(directoryFd_, host.c_str(), O_RDONLY);
      break;
    case OpenMode::Write:
      fd = OpenEmptied(directoryFd_, host.c_str());
      break;
    default:
      fd = OpenForAppendingAt(directoryFd_, host.c_str());
      break;
  }
  if (fd < 0) {
    Fail(FailureCodeFor(errno));
    return -1;
  }
  return Adopt(fd, {}, {});
}

FileId Files::OpenReplacementFile(const std::string& host) {
  // A file that may not be written must not be replaced either, though its
  // folder would let a new file take its place.
  if (faccessat(directoryFd_, host.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    Fail(FailureCodeFor(errno));
    return -1;
  }
  // The temporary file takes the old file's permissions, so the replaced
  // list keeps them.
  struct stat old;
  const mode_t mode =
      fstatat(directoryFd_, host.c_str(), &old, 0) == 0 ? (old.st_mode & 0777) : 0644;
  // What a killed program left beside the list goes before a new one comes.
  RemoveAbandonedTemporaryFiles(directoryFd_);
  std::string temporary;
  const int fd = CreateTemporaryFile(directoryFd_, O_RDWR, mode, temporary);
  if (fd < 0) {
    Fail(FailureCodeFor(errno));
    return -1;
  }
  fchmod(fd, mode);  // past the umask; FAT keeps no modes and refuses
  return Adopt(fd, host, temporary);
}

FileId Files::OpenForReading(std::string_view name) { return Open(name, OpenMode::Read); }
FileId Files::OpenForWriting(std::string_view name) { return Open(name, OpenMode::Write); }
FileId Files::OpenForAppending(std::string_view name) { return Open(name, OpenMode::Append); }
FileId Files::OpenReplacement(std::string_view name) { return Open(name, OpenMode::Replace); }

FileId Files::OpenDataForReading(std::string_view name) {
  // Anything but a regular file in the current folder is not there, and
  // the installed copy is used.
  if (Reattach()) {
    const std::string host = HostName(name);
    const int fd = host.empty() ? -1 : OpenRegularFile(directoryFd_, host.c_str(), O_RDONLY);
    if (fd >= 0) return Adopt(fd, {}, {});
  }
  if (SafeName(name)) {
    for (const std::string& dir : dataDirectoriesSet_ ? dataDirectories_ : DataDirectories()) {
      const std::string path = dir + "/" + Cp437ToUtf8(name);
      const int fd = OpenRegularFile(AT_FDCWD, path.c_str(), O_RDONLY);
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
  if (!Reattach()) {
    Fail(kDiskNotReady);
    return;
  }
  const std::string source = HostName(from);
  const std::string target = HostName(to);
  if (source.empty() || target.empty()) {
    Fail(kFileNotFound);
    return;
  }
  int error = InjectedError(HostOperation::Rename);
  if (error == 0) error = RenameWithoutReplacing(directoryFd_, source.c_str(), target.c_str());
  if (error != 0) {
    Fail(FailureCodeFor(error));
    return;
  }
  fsync(directoryFd_);
}

void Files::CreateNewFile(std::string_view name) {
  if (!Reattach()) {
    Fail(kDiskNotReady);
    return;
  }
  const std::string target = HostName(name);
  if (target.empty()) {
    Fail(kFileNotFound);
    return;
  }
  int error = InjectedError(HostOperation::Create);
  std::string placeholder;
  // The placeholder is only renamed, never written: open for reading, which
  // its lock needs, it keeps no write open on the disk.
  const int fd = error == 0 ? CreateTemporaryFile(directoryFd_, O_RDONLY, 0644, placeholder) : -1;
  if (error == 0 && fd < 0) error = errno;
  if (error == 0) error = InjectedError(HostOperation::Rename);
  if (error == 0) error = RenameWithoutReplacing(directoryFd_, placeholder.c_str(), target.c_str());
  // A link to nothing is a file that is not there: the new list takes its
  // name, not the place it points to.
  if (error == EEXIST) error = RenameOverDanglingLink(directoryFd_, placeholder.c_str(), target.c_str());
  if (error == 0) {
    fsync(directoryFd_);
  } else if (fd >= 0) {
    // The placeholder is of no further use, whether the user then chooses
    // another name or empties the list that has this one.
    unlinkat(directoryFd_, placeholder.c_str(), 0);
  }
  if (fd >= 0) close(fd);
  if (error != 0) Fail(FailureCodeFor(error));
}

bool Files::Exists(std::string_view name) {
  if (!Reattach()) return false;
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
  if (before < 0) return fail(errno);
  size_t done = 0;
  while (done < bytes.size()) {
    if (const int error = InjectedError(HostOperation::Write)) return fail(error);
    const ssize_t n = WriteAtEnd(file->fd, before + static_cast<off_t>(done), bytes.substr(done));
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
  if (!Reattach()) {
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
