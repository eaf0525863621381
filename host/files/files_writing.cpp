// Writing through the file layer: each write whole and forced to the disk
// or cut back, replacement through a temporary file and a rename, renames
// that never replace, and new empty files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files/files.h"
#include "host/files/files_internal.h"
#include "host/files/rename_no_replace.h"
#include "host/files/replace_if_unchanged.h"
#include "host/files/temporary_files.h"
#include "screen/cp437.h"

namespace zel {

namespace {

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
  std::vector<std::string> own;
  for (const auto& open : open_) {
    if (!open->temporary.empty()) own.push_back(open->temporary);
  }
  RemoveAbandonedTemporaryFiles(directoryFd_, own);
  std::string temporary;
  const int fd = CreateTemporaryFile(directoryFd_, O_RDWR, mode, temporary);
  if (fd < 0) {
    Fail(FailureCodeFor(errno));
    return -1;
  }
  fchmod(fd, mode);  // past the umask; FAT keeps no modes and refuses
  return Adopt(fd, host, temporary);
}

void Files::CommitReplacement(FileId id) {
  NameReplacement(id, [this](OpenFile& file) {
    return renameat(directoryFd_, file.temporary.c_str(), directoryFd_, file.target.c_str()) == 0
               ? 0
               : errno;
  });
}

bool Files::CommitReplacementIfUnchanged(FileId id, const FileVersion& expected) {
  return NameReplacement(id, [this, &expected](OpenFile& file) {
    const int error =
        ReplaceIfUnchanged(directoryFd_, file.temporary.c_str(), file.target.c_str(), expected);
    return error == ESTALE ? kNotNamed : error;
  });
}

bool Files::CommitReplacementAs(FileId id, std::string_view name) {
  const std::string target = HostName(name);
  if (target.empty()) {
    Close(id);
    Fail(kFileNotFound);
    return true;
  }
  return NameReplacement(id, [this, &target](OpenFile& file) {
    const int error = RenameWithoutReplacing(directoryFd_, file.temporary.c_str(), target.c_str());
    return error == EEXIST ? kNotNamed : error;
  });
}

bool Files::NameReplacement(FileId id, const std::function<int(OpenFile&)>& rename) {
  OpenFile* file = Find(id);
  if (!file || file->temporary.empty()) return true;
  int error = InjectedError(HostOperation::Sync);
  if (error == 0 && fsync(file->fd) != 0) error = errno;
  if (error == 0) error = InjectedError(HostOperation::Rename);
  if (error == 0) error = rename(*file);
  if (error == kNotNamed) return false;
  if (error != 0) {
    const int code = FailureCodeFor(error);
    Close(id);
    Fail(code);
    return true;
  }
  file->temporary.clear();
  fsync(directoryFd_);
  Close(id);
  if (DirectoryGone()) Fail(kDiskNotReady);
  return true;
}

Removal Files::RemoveIfUnchanged(std::string_view name, const FileVersion& expected,
                                 std::string* keptAs) {
  if (!Reattach()) {
    Fail(kDiskNotReady);
    return Removal::Changed;
  }
  const std::string host = HostName(name);
  if (host.empty()) return Removal::Gone;
  if (const int error = InjectedError(HostOperation::Rename)) {
    Fail(FailureCodeFor(error));
    return Removal::Changed;
  }
  std::string aside;
  errno = 0;
  const Removal removal = zel::RemoveIfUnchanged(directoryFd_, host.c_str(), expected, aside);
  if (removal == Removal::Changed && errno != 0) Fail(FailureCodeFor(errno));
  if (removal == Removal::Removed) fsync(directoryFd_);
  if (keptAs) {
    std::string bytes;
    *keptAs = aside.empty() || !Cp437FromUtf8(aside, bytes) ? aside : bytes;
  }
  return removal;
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

}  // namespace zel
