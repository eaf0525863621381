// The folder the file layer works in: its descriptor, taken up again when
// the folder went away and came back, and the host names that typed names
// reach in it.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "host/files/files.h"
#include "host/files/files_internal.h"
#include "host/files/folder_names.h"
#include "host/files/temporary_files.h"
#include "screen/cp437.h"

namespace zel {

namespace file_layer {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldAsciiCase(a) == FoldAsciiCase(b);
}

bool SafeName(std::string_view name) {
  if (name == "." || name == ".." || name.empty()) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 32 || c == '/';
  });
}

}  // namespace file_layer

using file_layer::SafeName;

namespace {

// Whether the directory open as `fd` is the top of a file system of its own
// (a disk mounted there).
bool IsMountTop(int fd) {
  struct stat here, parent;
  return fstat(fd, &here) == 0 && fstatat(fd, "..", &parent, 0) == 0 &&
         here.st_dev != parent.st_dev;
}

}  // namespace

Files::Files(std::string directory)
    : directory_(std::move(directory)), names_(std::make_unique<FolderNames>()) {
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

std::string Files::HostName(std::string_view name) {
  if (!SafeName(name)) return {};
  // The name as the folder stores it: on a file system that ignores case
  // (FAT), "verbs.rus" opens VERBS.RUS as well, and a list written again
  // must keep the name that DOS gave it.
  const std::string host = Cp437ToUtf8(name);
  const std::string found = names_->Resolve(directoryFd_, host);
  // A short name that a program showed for a long name of the folder.
  struct stat st;
  if (found == host && shortNames_ && name.find('~') != std::string_view::npos &&
      fstatat(directoryFd_, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    std::vector<std::string> names;
    file_layer::ForEachEntry(directoryFd_, [&](std::string_view entry) {
      std::string bytes;
      if (Cp437FromUtf8(entry, bytes)) names.push_back(std::move(bytes));
    });
    const std::string stands = shortNames_(name, names);
    if (!stands.empty()) return Cp437ToUtf8(stands);
  }
  return found;
}

std::string Files::FolderName(std::string_view name) {
  std::string bytes;
  const std::string host = Reattach() ? HostName(name) : std::string();
  return !host.empty() && Cp437FromUtf8(host, bytes) ? bytes : std::string(name);
}

size_t Files::NameScans() const { return names_->scans(); }

bool Files::Exists(std::string_view name) {
  if (!Reattach()) return false;
  const std::string host = HostName(name);
  struct stat st;
  return !host.empty() && directoryFd_ >= 0 && fstatat(directoryFd_, host.c_str(), &st, 0) == 0;
}

}  // namespace zel
