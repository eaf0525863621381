// The history files are opened by their names in the history folder only,
// never through a link, and never wait (a FIFO there is no file); each is
// read whole, up to a bound far beyond any real history, and handed to the
// intake of host/storage, which never rewrites a file of the target.
#include "launcher/history_move.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "host/files/plain_writes.h"
#include "host/storage/descriptor.h"
#include "host/storage/history_files.h"
#include "host/storage/history_intake.h"

namespace zel {
namespace {

// Ten times the history of a million answers.
constexpr off_t kMaxHistoryBytes = off_t{1} << 30;

const std::string kFolder = "history";

// The names in the folder open as `fd`, sorted, without the hidden ones
// (other programs' temporary files).
std::vector<std::string> Names(int fd) {
  std::vector<std::string> names;
  const int listed = dup(fd);
  DIR* dir = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!dir) {
    if (listed >= 0) close(listed);
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The whole of the regular file `name` in the folder `folder`; empty with
// `why` set when it cannot be taken.
std::string ReadHistory(int folder, const std::string& name, std::string& why) {
  const Descriptor fd(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st;
  if (fd.get() < 0) {
    why = errno == ELOOP ? "a link is not copied" : std::strerror(errno);
    return {};
  }
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "that name is no file";
    return {};
  }
  if (st.st_size > kMaxHistoryBytes) {
    why = "larger than any history";
    return {};
  }
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  if (!ReadAll(fd.get(), bytes, static_cast<size_t>(kMaxHistoryBytes))) {
    why = errno == EFBIG ? "larger than any history" : std::strerror(errno);
    return {};
  }
  return bytes;
}

bool SameFolder(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

HistoryMove MoveHistory(const std::string& source, const std::string& target, char targetDrive) {
  HistoryMove move;
  const Descriptor from(open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const Descriptor to(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat a, b;
  if (source.empty() || target.empty() || from.get() < 0 || to.get() < 0 ||
      fstat(from.get(), &a) != 0 || fstat(to.get(), &b) != 0 || SameFolder(a, b)) {
    return move;
  }
  const Descriptor history(OpenHistoryFolder(from.get(), false));
  if (history.get() < 0) {
    if (errno != ENOENT) {
      move.lines.push_back("history left: " + std::string(errno == ELOOP || errno == ENOTDIR
                                                              ? "that name is no folder"
                                                              : std::strerror(errno)));
      move.noteworthy = true;
    }
    return move;
  }
  const std::vector<std::string> names = Names(history.get());
  if (names.empty()) return move;
  const std::string onTarget = std::string("on drive ") + targetDrive + ":";
  {
    const Descriptor there(OpenHistoryFolder(to.get(), true));
    if (there.get() < 0) {
      move.lines.push_back("history left: " + onTarget + " that name is no folder");
      move.noteworthy = true;
      return move;
    }
  }
  const auto now = static_cast<UtcSeconds>(std::time(nullptr));
  int copied = 0;
  for (const std::string& name : names) {
    const std::string shown = kFolder + "/" + name;
    std::string why;
    const std::string bytes = ReadHistory(history.get(), name, why);
    const HistoryIntake taken =
        why.empty() ? TakeInHistory(target, shown, bytes, now) : HistoryIntake{};
    if (!why.empty() || taken.kind == HistoryIntake::Kind::Refused) {
      move.lines.push_back(shown + " left: " + (why.empty() ? taken.why : why));
      move.noteworthy = true;
    } else if (taken.kind == HistoryIntake::Kind::KeptBeside) {
      move.lines.push_back(shown + " differs " + onTarget + " kept beside it as " + taken.copy);
      move.noteworthy = true;
    } else if (taken.kind != HistoryIntake::Kind::AlreadyHeld) {
      move.lines.push_back(shown);
      ++copied;
    }
  }
  if (copied > 0)
    move.lines.push_back("        " + std::to_string(copied) + " history file(s) copied");
  return move;
}

}  // namespace zel
