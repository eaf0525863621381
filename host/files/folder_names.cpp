// The folder's names kept between lookups, and the watch that tells when
// they must be read again (see folder_names.h). The watch is put on the
// folder the descriptor holds, through /proc/self/fd, not on its path: the
// path may by then name another folder.
#include "host/files/folder_names.h"

#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#define ZELVORA_FOLDER_WATCH 1
#endif

#include <cerrno>

#include "host/files/files_internal.h"

namespace zel {
namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

std::string FoldAsciiCase(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return folded;
}

FolderNames::~FolderNames() {
  if (notify_ >= 0) close(notify_);
}

std::string FolderNames::Resolve(int directoryFd, const std::string& host) {
  if (directoryFd < 0) return host;
  if (!StillCurrent(directoryFd)) Scan(directoryFd);
  const auto match = byFoldedName_.find(FoldAsciiCase(host));
  if (match == byFoldedName_.end()) return host;
  const Entry& entry = match->second;
  if (entry.first == host || (entry.several && alike_.count(host) != 0)) return host;
  return entry.first;
}

bool FolderNames::StillCurrent(int directoryFd) {
  struct stat st;
  if (fstat(directoryFd, &st) != 0) return false;
  if (watch_ < 0 || watchedDevice_ != st.st_dev || watchedInode_ != st.st_ino) {
    kept_ = false;
    if (!Watch(directoryFd, st.st_dev, st.st_ino)) return false;
  }
  // Every change reported since the last scan is taken now, so that a
  // change made while the folder is read again is reported afresh.
  if (ChangesReported() || !kept_) return false;
  // A folder on a network disk changes without a report from this kernel;
  // its times show it.
  return stamp_.device == st.st_dev && stamp_.inode == st.st_ino &&
         SameTime(stamp_.modified, st.st_mtim) && SameTime(stamp_.changed, st.st_ctim);
}

#ifdef ZELVORA_FOLDER_WATCH

bool FolderNames::Watch(int directoryFd, dev_t device, ino_t inode) {
  if (notifyFailed_) return false;
  if (notify_ < 0) {
    notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Too many instances for this user, or a kernel without them: the
    // names are read for every lookup.
    if (notify_ < 0) {
      notifyFailed_ = true;
      return false;
    }
  }
  if (watch_ >= 0) inotify_rm_watch(notify_, watch_);
  const std::string path = "/proc/self/fd/" + std::to_string(directoryFd);
  watch_ = inotify_add_watch(notify_, path.c_str(),
                             IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                 IN_MOVE_SELF | IN_ONLYDIR);
  if (watch_ < 0) return false;
  watchedDevice_ = device;
  watchedInode_ = inode;
  return true;
}

bool FolderNames::ChangesReported() {
  bool reported = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = read(notify_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reported = true;
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The kernel took the watch away (the folder removed, its disk
      // unmounted): the next lookup watches the folder afresh.
      if ((event->mask & IN_IGNORED) != 0 && event->wd == watch_) watch_ = -1;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  return reported;
}

#else

bool FolderNames::Watch(int, dev_t, ino_t) {
  notifyFailed_ = true;
  return false;
}
bool FolderNames::ChangesReported() { return true; }

#endif

void FolderNames::Scan(int directoryFd) {
  const size_t before = byFoldedName_.size();
  byFoldedName_.clear();
  alike_.clear();
  byFoldedName_.reserve(before);
  kept_ = false;
  ++scans_;
  struct stat st;
  if (fstat(directoryFd, &st) != 0) return;
  // A reading cut short by an error is used for this lookup only.
  const bool whole = file_layer::ForEachEntry(directoryFd, [&](std::string_view name) {
    const auto [at, isNew] =
        byFoldedName_.try_emplace(FoldAsciiCase(name), Entry{std::string(name)});
    if (isNew) return;
    if (!at->second.several) alike_.insert(at->second.first);
    at->second.several = true;
    alike_.emplace(name);
  });
  stamp_ = {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  kept_ = whole && watch_ >= 0;
}

}  // namespace zel
