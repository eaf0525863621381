// The history file is opened for each answer (so a folder that changes
// under the program is met as it is), never waits (O_NONBLOCK: a FIFO of
// that name would otherwise block the test), and gets each record with one
// write followed by fdatasync; a failed write is cut back off again.
#include "host/history_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "trainer/memory/answer_record.h"

namespace zel {
namespace {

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

// FNV-1a: a stable name for the note of one folder.
uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

PosixHistoryStorage::PosixHistoryStorage(std::string folder, std::string noteFolder)
    : noteFolder_(std::move(noteFolder)) {
  char resolved[PATH_MAX];
  folderPath_ = realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
  path_ = folder + "/" + std::string(kHistoryFileName);
}

HistoryRead PosixHistoryStorage::Read(const std::function<void(std::string_view)>& piece) {
  const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return HistoryRead::Missing;
    return errno == EISDIR ? HistoryRead::NotAFile : HistoryRead::Unreadable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return HistoryRead::NotAFile;
  }
  std::vector<char> buffer(1 << 20);
  HistoryRead result = HistoryRead::Read;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) result = HistoryRead::Unreadable;
    if (n <= 0) break;
    piece(std::string_view(buffer.data(), static_cast<size_t>(n)));
  }
  close(fd);
  return result;
}

bool PosixHistoryStorage::Append(std::string_view line, std::string_view header) {
  // Read access too, to see whether the file ends inside a line.
  const int fd = open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  std::string bytes;
  if (st.st_size == 0) {
    bytes = header;
  } else {
    char last = '\n';
    if (pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') bytes = "\n";
  }
  bytes += line;
  const bool written = WriteAll(fd, bytes) && fdatasync(fd) == 0;
  if (!written && ftruncate(fd, st.st_size) == 0) fdatasync(fd);
  close(fd);
  return written;
}

std::string PosixHistoryStorage::NotePath() const {
  char name[40];
  std::snprintf(name, sizeof name, "/unrecorded-%016llx",
                static_cast<unsigned long long>(Fnv1a(folderPath_)));
  return noteFolder_ + name;
}

void PosixHistoryStorage::NoteUnrecorded(UtcSeconds since) {
  if (noteFolder_.empty() || UnrecordedNote()) return;
  if (!MakeFolders(noteFolder_)) return;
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
  if (noteFolder_.empty()) return std::nullopt;
  const int fd = open(NotePath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char text[21] = {};
  const ssize_t n = read(fd, text, 20);
  close(fd);
  if (n != 20) return std::nullopt;
  return ParseRecordTime(std::string_view(text, 20));
}

void PosixHistoryStorage::ClearUnrecordedNote() {
  if (!noteFolder_.empty()) unlink(NotePath().c_str());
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
