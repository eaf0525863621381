// A new file is put in place whole and never over another (WriteNewFile);
// the folder's own file is never followed through a link, and one of
// several names is refused as the trainer refuses it.
#include "host/storage/history_intake.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files/plain_writes.h"
#include "host/storage/descriptor.h"
#include "host/storage/history_files.h"
#include "trainer/memory/history/answer_record.h"
#include "trainer/memory/history/history_copies.h"
#include "trainer/memory/history/history_names.h"

namespace zel {
namespace {

HistoryIntake Refused(std::string why) {
  HistoryIntake refused;
  refused.why = std::move(why);
  return refused;
}

long long LinesIn(std::string_view bytes) {
  long long lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (!bytes.empty() && bytes.back() != '\n');
}

// A name beside the device's file for a copy taken in now:
// ID.page-conflict-YYYYMMDD-HHMMSS.his (with -2, -3, ... after it for a
// second attempt).
std::string CopyName(std::string_view device, UtcSeconds now, int attempt) {
  std::string stamp = CopyStamp(now);
  if (attempt > 1) stamp += "-" + std::to_string(attempt);
  return std::string(device) + std::string(kTakenCopyMark) + stamp + std::string(kHistorySuffix);
}

// The device's conflict copies in the history folder but `file`, made one.
std::string CopiesBeside(int folder, const HistoryFileName& device, const std::string& file) {
  std::string merged;
  const int listed = dup(folder);
  DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!listing) {
    if (listed >= 0) close(listed);
    return merged;
  }
  while (const dirent* entry = readdir(listing)) {
    const std::optional<HistoryFileName> other = ParseHistoryFileName(entry->d_name);
    if (!other || other->device != device.device || !other->ConflictCopy() ||
        file == entry->d_name) {
      continue;
    }
    const Descriptor fd(
        openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    std::string bytes;
    if (fd.get() >= 0 && fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
        ReadAll(fd.get(), bytes)) {
      merged = MergeHistoryCopies(merged, bytes);
    }
  }
  closedir(listing);
  return merged;
}

}  // namespace

bool InHistoryFolder(std::string_view name) {
  return name.starts_with(kHistoryFolder) && name.size() > kHistoryFolder.size() &&
         name[kHistoryFolder.size()] == '/';
}

std::string CopyStamp(UtcSeconds now) {
  const std::string iso = FormatIsoTime(now);
  return iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2) + "-" + iso.substr(11, 2) +
         iso.substr(14, 2) + iso.substr(17, 2);
}

HistoryIntake TakeInHistory(const std::string& folder, std::string_view name,
                            std::string_view bytes, UtcSeconds now) {
  const std::string prefix = std::string(kHistoryFolder) + "/";
  const std::optional<HistoryFileName> parsed =
      name.starts_with(prefix) ? ParseHistoryFileName(name.substr(prefix.size())) : std::nullopt;
  if (!parsed) return Refused("not a device's history file");
  const std::string file(name.substr(prefix.size()));
  const Descriptor lists(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lists.get() < 0) return Refused(std::strerror(errno));
  const Descriptor history(OpenHistoryFolder(lists.get(), true));
  if (history.get() < 0) return Refused("history is not a folder here");

  HistoryIntake taken;
  const Descriptor fd(
      openat(history.get(), file.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    if (const int error = WriteNewFile(history.get(), file, bytes); error != EEXIST) {
      if (error) return Refused(std::strerror(error));
      taken.kind = HistoryIntake::Kind::Added;
      taken.lines = LinesIn(bytes);
      return taken;
    }
    // Another program made it meanwhile: taken in as below, by its bytes.
    return TakeInHistory(folder, name, bytes, now);
  }
  if (fd.get() < 0) return Refused(std::strerror(errno));
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return Refused("not a file here");
  if (st.st_nlink > 1) return Refused("it has a second name here (a hard link)");
  // The trainer's appends wait meanwhile, so what is read is what is there.
  int locked;
  while ((locked = flock(fd.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }
  std::string here;
  if (!ReadAll(fd.get(), here)) return Refused(std::strerror(errno));
  // What the folder holds of this device: its file and the copies beside it
  // (a zip taken in before), made one as every reader makes them.
  const std::string held = MergeHistoryCopies(here, CopiesBeside(history.get(), *parsed, file));
  taken.lines = LinesLacking(held, bytes);
  if (taken.lines == 0) {
    taken.kind = HistoryIntake::Kind::AlreadyHeld;
    return taken;
  }
  // A device's own file that only grew since: the rest goes after it, as
  // the device would have appended it.
  if (parsed->copy == HistoryFileName::Copy::None && bytes.starts_with(here)) {
    if (!WriteAll(fd.get(), bytes.substr(here.size())) || fdatasync(fd.get()) != 0) {
      const std::string why = std::strerror(errno);
      if (locked == 0 && ftruncate(fd.get(), static_cast<off_t>(here.size())) == 0) {
        fdatasync(fd.get());
      }
      return Refused(why);
    }
    taken.kind = HistoryIntake::Kind::Extended;
    return taken;
  }
  for (int attempt = 1; attempt < 100; ++attempt) {
    const std::string copy = CopyName(parsed->device, now, attempt);
    const int error = WriteNewFile(history.get(), copy, bytes);
    if (error == EEXIST) continue;
    if (error) return Refused(std::strerror(error));
    taken.kind = HistoryIntake::Kind::KeptBeside;
    taken.copy = prefix + copy;
    return taken;
  }
  return Refused("no free name for a copy beside it");
}

}  // namespace zel
