// Each history file is opened for each answer (so a folder that changes
// under the program is met as it is), by a name relative to the lists'
// folder that never follows a link and is refused when the file has a
// second name (a link planted there would lead the answers into any file,
// a shell's start-up file among them), never waits
// (O_NONBLOCK: a FIFO of that name would otherwise block the test), and
// gets each record with one write followed by fdatasync. Other programs of
// this device may append to the same file: the append holds the file's
// lock, so a failed write can be cut back off without touching a line of
// theirs.
#include "host/storage/history_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "host/files/plain_writes.h"
#include "host/storage/descriptor.h"
#include "trainer/memory/history/answer_record.h"

namespace zel {
namespace {

const std::string kOldName(kHistoryFileName);
const std::string kFolder(kHistoryFolder);
constexpr std::string_view kSuffix = kHistorySuffix;

// Whether `file` (a name inside the history folder) is a device's file or a
// sync engine's conflict copy of one.
bool DeviceFileName(std::string_view file) { return ParseHistoryFileName(file).has_value(); }

// A file read as it was when it was opened: up to the size it had then
// (what is appended meanwhile is the next reading's), in pieces of a buffer
// no larger than the file and at most kPieceBytes. A file that fits is read
// whole at once and its descriptor closed, so that a folder of many small
// files holds neither a descriptor nor more than its bytes for each.
class FilePieces : public HistoryPieces {
 public:
  static constexpr size_t kPieceBytes = 64 * 1024;
  FilePieces(int fd, off_t size)
      : fd_(fd), left_(static_cast<size_t>(size)), buffer_(std::min(left_, kPieceBytes)) {
    whole_ = left_ <= kPieceBytes;
    if (!whole_) return;
    size_t filled = 0;
    while (left_ > 0) {
      const std::string_view piece = Read(filled);
      if (piece.empty()) break;
      filled += piece.size();
    }
    held_ = std::string_view(buffer_.data(), filled);
    fd_.reset(-1);
  }
  std::string_view Next() override { return whole_ ? std::exchange(held_, {}) : Read(0); }
  bool Failed() const override { return failed_; }

 private:
  // The next bytes into the buffer from `at`; empty at the end or on an error.
  std::string_view Read(size_t at) {
    for (;;) {
      if (left_ == 0 || fd_.get() < 0) return {};
      const ssize_t n = read(fd_.get(), buffer_.data() + at, std::min(left_, buffer_.size() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failed_ = true;
      if (n <= 0) {
        left_ = 0;
        return {};
      }
      left_ -= static_cast<size_t>(n);
      if (left_ == 0 && !whole_) fd_.reset(-1);
      return std::string_view(buffer_.data() + at, static_cast<size_t>(n));
    }
  }
  Descriptor fd_;
  size_t left_;
  std::vector<char> buffer_;
  bool whole_ = false;
  std::string_view held_;
  bool failed_ = false;
};

}  // namespace

int OpenHistoryFolder(int lists, bool make) {
  int fd = openat(lists, kFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && make) {
    if (mkdirat(lists, kFolder.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    fd = openat(lists, kFolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  return fd;
}

PosixHistoryStorage::PosixHistoryStorage(std::string folder, std::string stateFolder,
                                         std::optional<std::string> deviceName)
    : folder_(std::move(folder)),
      stateFolder_(std::move(stateFolder)),
      deviceName_(std::move(deviceName)) {
  char resolved[PATH_MAX];
  folderPath_ = realpath(folder_.c_str(), resolved) ? std::string(resolved) : folder_;
}

const DeviceIdentity& PosixHistoryStorage::Identity() {
  if (!identity_) {
    const std::optional<DeviceIdentity> before = ReadDeviceIdentity(stateFolder_);
    EnsuredIdentity ensured = EnsureDeviceIdentity(stateFolder_, deviceName_);
    identity_ = std::move(ensured.identity);
    identityStatus_ = std::move(ensured.status);
    // A name the user has just given goes into the file as a comment, so
    // other devices can tell whose file it is.
    nameToWrite_ = deviceName_ && before && before->name != *deviceName_;
  }
  return *identity_;
}

IdentityStatus PosixHistoryStorage::CheckIdentity() {
  Identity();
  return identityStatus_;
}

std::optional<std::string> PosixHistoryStorage::RenewIdentity(std::string& why) {
  EnsuredIdentity renewed = RenewDeviceIdentity(stateFolder_, Identity());
  if (renewed.status.state != IdentityStatus::State::Kept) {
    // The shared identity stays: one made from the host's name is no less
    // likely to be shared.
    why = renewed.status.why;
    return std::nullopt;
  }
  identity_ = std::move(renewed.identity);
  identityStatus_ = {};
  nameToWrite_ = false;
  return OwnFile();
}

std::string PosixHistoryStorage::OwnFile() {
  return kFolder + "/" + Identity().id + std::string(kSuffix);
}

std::optional<std::string> PosixHistoryStorage::OwnName() {
  if (!identity_ && !stateFolder_.empty() && !ReadDeviceIdentity(stateFolder_)) return std::nullopt;
  return OwnFile();
}

std::vector<std::string> PosixHistoryStorage::HistoryNames() {
  std::vector<std::string> names;
  const Descriptor lists(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lists.get() < 0) return names;
  struct stat st;
  if (fstatat(lists.get(), kOldName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    names.push_back(kOldName);
  }
  if (fstatat(lists.get(), kFolder.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return names;
  if (!S_ISDIR(st.st_mode)) {
    names.push_back(kFolder);
    return names;
  }
  Descriptor folder(OpenHistoryFolder(lists.get(), false));
  if (folder.get() < 0) {
    names.push_back(kFolder);
    return names;
  }
  DIR* listing = fdopendir(folder.get());
  if (!listing) return names;
  folder.release();
  while (const dirent* entry = readdir(listing)) {
    if (DeviceFileName(entry->d_name)) names.push_back(kFolder + "/" + entry->d_name);
  }
  closedir(listing);
  return names;
}

HistoryRead PosixHistoryStorage::Open(const std::string& name,
                                      std::unique_ptr<HistoryPieces>& pieces) {
  const Descriptor lists(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lists.get() < 0) return errno == ENOENT ? HistoryRead::Missing : HistoryRead::Unreadable;
  Descriptor folder;
  std::string file = name;
  int at = lists.get();
  if (name != kOldName) {
    const std::string prefix = kFolder + "/";
    if (name.compare(0, prefix.size(), prefix) != 0) return HistoryRead::NotAFile;
    file = name.substr(prefix.size());
    if (!DeviceFileName(file)) return HistoryRead::NotAFile;
    folder.reset(OpenHistoryFolder(lists.get(), false));
    if (folder.get() < 0) {
      return errno == ENOENT   ? HistoryRead::Missing
             : errno == EACCES ? HistoryRead::Unreadable
                               : HistoryRead::NotAFile;
    }
    at = folder.get();
  }
  Descriptor fd(openat(at, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return HistoryRead::Missing;
    return errno == EACCES || errno == EIO ? HistoryRead::Unreadable : HistoryRead::NotAFile;
  }
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return HistoryRead::NotAFile;
  if (st.st_nlink > 1) return HistoryRead::Linked;
  pieces = std::make_unique<FilePieces>(fd.release(), st.st_size);
  return HistoryRead::Read;
}

bool PosixHistoryStorage::Append(std::string_view line, std::string_view header) {
  const std::string own = OwnFile();
  const Descriptor lists(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lists.get() < 0) return false;
  const Descriptor folder(OpenHistoryFolder(lists.get(), true));
  if (folder.get() < 0) return false;
  // Read access too, to see whether the file ends inside a line.
  const Descriptor fd(openat(folder.get(), own.c_str() + kFolder.size() + 1,
                             O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                             0644));
  if (fd.get() < 0) return false;
  struct stat st;
  // A file of a second name (a hard link planted there) would take the
  // answers into whatever file that is, a shell's start-up file among them.
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) return false;
  // Held until the append is on the disk or cut back off, so no other
  // program's line lands in between.
  int locked;
  while ((locked = flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (fstat(fd.get(), &st) != 0) return false;
  const std::string nameLine = "# device: " + EscapeText(Identity().name) + "\n";
  std::string bytes;
  if (st.st_size == 0) {
    bytes = std::string(header) + nameLine;
  } else {
    char last = '\n';
    if (pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last != '\n') bytes = "\n";
    if (nameToWrite_) bytes += nameLine;
  }
  bytes += line;
  auto fault = [&](HistoryStep step) {
    const int error = faultHook_ ? faultHook_(step) : 0;
    if (error) errno = error;
    return error != 0;
  };
  const bool written = !fault(HistoryStep::Write) && WriteAll(fd.get(), bytes) &&
                       !fault(HistoryStep::Sync) && fdatasync(fd.get()) == 0;
  // Without the lock another program may have appended since: its line
  // stays, and a torn one of ours is skipped by every reader.
  if (!written && locked == 0 && ftruncate(fd.get(), st.st_size) == 0) fdatasync(fd.get());
  if (written) nameToWrite_ = false;
  return written;
}

std::string PosixHistoryStorage::NotePath() const {
  char name[40];
  std::snprintf(name, sizeof name, "/unrecorded-%016llx",
                static_cast<unsigned long long>(Fnv1a(folderPath_)));
  return stateFolder_ + name;
}

void PosixHistoryStorage::NoteUnrecorded(UtcSeconds since) {
  if (stateFolder_.empty() || UnrecordedNote()) return;
  if (!MakeFolders(stateFolder_)) return;
  const std::string path = NotePath();
  const std::string temporary = path + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = FormatIsoTime(since) + "\t" + folderPath_ + "\n";
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) unlink(temporary.c_str());
}

std::optional<UtcSeconds> PosixHistoryStorage::UnrecordedNote() {
  if (stateFolder_.empty()) return std::nullopt;
  const int fd = open(NotePath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[21] = {};
  const ssize_t n = read(fd, text, 20);
  close(fd);
  if (n != 20) return std::nullopt;
  return ParseRecordTime(std::string_view(text, 20));
}

void PosixHistoryStorage::ClearUnrecordedNote() {
  if (!stateFolder_.empty()) unlink(NotePath().c_str());
}

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && *state == '/') return std::string(state) + "/zelvora";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/state/zelvora";
  return {};
}

UtcSeconds SystemClock::Now() {
  return fixed_ ? *fixed_ : static_cast<UtcSeconds>(std::time(nullptr));
}

std::optional<SystemClock> ClockFromEnvironment(std::string& error) {
  const char* now = std::getenv("ZELVORA_NOW");
  if (!now || !*now) return SystemClock();
  const std::optional<UtcSeconds> fixed = ParseIsoTime(now);
  if (!fixed) {
    error = std::string("ZELVORA_NOW is not an ISO 8601 time: ") + now;
    return std::nullopt;
  }
  return SystemClock(fixed);
}

bool HistoryOffInEnvironment() {
  const char* off = std::getenv("ZELVORA_NO_HISTORY");
  return off && *off;
}

}  // namespace zel
