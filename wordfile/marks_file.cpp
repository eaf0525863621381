// Reading, writing and removing a list's marks file.
#include "wordfile/marks_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "screen/cp437.h"
#include "wordfile/field_reader.h"
#include "wordfile/list_name.h"

namespace zel::stress {
namespace {

struct QuietFailure {};

// The name in `directory` that `name` reaches: itself, else a name that
// matches it without regard to ASCII case (as the file layer opens names);
// empty when there is none.
std::string ExistingName(const std::string& directory, const std::string& name) {
  struct stat st;
  if (lstat((directory + "/" + name).c_str(), &st) == 0) return name;
  std::string found;
  if (DIR* folder = opendir(directory.c_str())) {
    while (const dirent* entry = readdir(folder)) {
      if (strcasecmp(entry->d_name, name.c_str()) == 0) {
        found = entry->d_name;
        break;
      }
    }
    closedir(folder);
  }
  return found;
}

// 0 when the marks file `name` (UTF-8) is gone from `directory`, else the
// errno. The file layer removes nothing of the user's; the marks file is
// the programs' own, named from the list.
int RemoveMarksFile(const std::string& directory, const std::string& name) {
  const std::string existing = ExistingName(directory, name);
  if (existing.empty()) return 0;
  if (unlink((directory + "/" + existing).c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

}  // namespace

std::string StressFileName(std::string_view listName) {
  std::string name(listName);
  if (HasListExtension(name)) name.resize(name.size() - kListExtension.size());
  return name + ".str";
}

StressTable ReadStressFile(Files& files, std::string_view listName) {
  StressTable table;
  const std::string name = StressFileName(listName);
  if (!files.Exists(name)) return table;
  const FileId file = files.OpenForReading(name);
  std::string line;
  bool first = true;
  while (files.ReadLine(file, line)) {
    if (first && line == kStressFileHeader) {
      first = false;
      continue;
    }
    first = false;
    ReadStressLine(line, table);
  }
  files.Close(file);
  return table;
}

std::vector<MarkedPair> ReadStressPairs(Files& files, std::string_view marksName,
                                        FileVersion* read) {
  std::vector<MarkedPair> pairs;
  if (read) *read = {};
  if (!files.Exists(marksName)) return pairs;
  const FileId file = files.OpenForReading(marksName);
  std::string line;
  MarkedPair pair;
  while (files.ReadLine(file, line)) {
    if (ParseStressLine(line, pair)) pairs.push_back(pair);
  }
  if (read) *read = files.VersionOfOpen(file);
  files.Close(file);
  return pairs;
}

void WriteStressFile(Files& files, std::string_view listName, const StressFileText& text) {
  StressFileReplacement(files, listName, text).Commit();
}

StressFileReplacement::StressFileReplacement(Files& files, std::string_view listName,
                                             const StressFileText& text)
    : files_(files), name_(StressFileName(listName)) {
  if (!text.HasPairs()) return;
  file_ = files.OpenReplacement(name_);
  files.Write(file_, text.Text());
}

StressFileReplacement::~StressFileReplacement() {
  if (!committed_ && file_ >= 0) files_.Close(file_);
}

void StressFileReplacement::Commit() {
  committed_ = true;
  if (file_ >= 0) {
    files_.CommitReplacement(file_);
    return;
  }
  if (!files_.Exists(name_)) return;
  if (const int error = RemoveMarksFile(files_.Directory(), Cp437ToUtf8(name_))) {
    files_.Fail(FailureCodeForErrno(error));
  }
}

bool StressFileReplacement::CommitIfUnchanged(const FileVersion& expected) {
  if (file_ >= 0) {
    committed_ = files_.CommitReplacementIfUnchanged(file_, expected);
    return committed_;
  }
  committed_ = true;
  return files_.RemoveIfUnchanged(name_, expected) != Removal::Changed;
}

bool StressFileReplacement::CommitAs(std::string_view listName) {
  if (file_ >= 0 && !files_.CommitReplacementAs(file_, StressFileName(listName))) return false;
  committed_ = true;
  return true;
}

std::string ExistingStressFile(const std::string& listPath) {
  const size_t slash = listPath.rfind('/');
  if (slash == std::string::npos) return ExistingName(".", StressFileName(listPath));
  const std::string directory = listPath.substr(0, slash);
  const std::string name =
      ExistingName(directory.empty() ? "/" : directory, StressFileName(listPath.substr(slash + 1)));
  return name.empty() ? "" : directory + "/" + name;
}

void KeepStressTrue(const std::string& directory, std::string_view listName) {
  try {
    Files files(directory);
    files.SetFailureHandler([](int) { throw QuietFailure{}; });
    if (!files.Exists(StressFileName(listName))) return;
    FileVersion read;
    StressTable table;
    for (const MarkedPair& pair : ReadStressPairs(files, StressFileName(listName), &read)) {
      table.Set(pair.english, pair.russian, pair.stress);
    }
    StressFileText text;
    const FileId list = files.OpenForReading(listName);
    WordEntry entry;
    while (HasMoreFields(files, list) && ReadEntry(files, list, entry) == EntryRead::Complete) {
      if (const StressPositions* stress = table.Find(entry.english, entry.russian)) {
        text.Add(entry.english, entry.russian, *stress);
      }
    }
    files.Close(list);
    // Marks a sync engine brought meanwhile are not this list's to drop.
    StressFileReplacement(files, listName, text).CommitIfUnchanged(read);
  } catch (const QuietFailure&) {
  } catch (const FileFailure&) {
  }
}

StressTable ReadListMarks(const std::string& directory, const std::string& listName) {
  // A list typed as VERBS is verbs.rus: its marks file is found the same
  // way, without regard to ASCII case.
  const std::string name = ExistingName(directory, Cp437ToUtf8(StressFileName(listName)));
  if (name.empty()) return {};
  // As the file layer reads a list's files: only as a file of the folder.
  const int fd =
      open((directory + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return {};
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return {};
  }
  std::string text;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > (64u << 20)) break;  // no marks file of a list is near this
  }
  close(fd);
  return ReadStressText(text);
}

}  // namespace zel::stress
