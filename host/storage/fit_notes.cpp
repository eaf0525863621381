// The note of the memory's last fit, beside the note of unrecorded answers
// in the state folder (one per lists' folder, named by a hash of its path):
// written whole to a temporary file and renamed into place, read whole and
// only when it is a small regular file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "host/files/plain_writes.h"
#include "host/storage/history_files.h"

namespace zel {
namespace {

// No note the program writes comes near it.
constexpr off_t kLargestFitNote = 4096;

}  // namespace

std::string PosixHistoryStorage::FitNotePath() const {
  char name[40];
  std::snprintf(name, sizeof name, "/fit-%016llx",
                static_cast<unsigned long long>(Fnv1a(folderPath_)));
  return stateFolder_ + name;
}

std::optional<std::string> PosixHistoryStorage::FitNote() {
  if (stateFolder_.empty()) return std::nullopt;
  const int fd = open(FitNotePath().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::string note;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLargestFitNote) {
    note.resize(static_cast<size_t>(st.st_size));
    if (read(fd, note.data(), note.size()) != static_cast<ssize_t>(note.size())) note.clear();
  }
  close(fd);
  if (note.empty()) return std::nullopt;
  return note;
}

void PosixHistoryStorage::KeepFitNote(std::string_view note) {
  if (stateFolder_.empty() || !MakeFolders(stateFolder_)) return;
  const std::string path = FitNotePath();
  const std::string temporary = path + ".tmp";
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = WriteAll(fd, note) && fsync(fd) == 0;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) unlink(temporary.c_str());
}

}  // namespace zel
