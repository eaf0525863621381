// Reading, writing and removing a list's marks file.
#include "wordfile/marks_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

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
  return name + std::string(kMarksExtension);
}

namespace {

// What stands at the marks file's name in `directory` (UTF-8 names), when
// it cannot be read as a marks file: why, to follow the file's name; and
// the bytes it may hold.
struct MarksFileCheck {
  std::string path;  // the existing name's path; empty when there is none
  std::string problem;
  bool regular = false;  // a regular file (which the programs may replace)
  uint64_t size = 0;
};

MarksFileCheck CheckMarksFile(const std::string& directory, const std::string& marksName,
                              const std::string& listName) {
  MarksFileCheck check;
  const std::string existing = ExistingName(directory, marksName);
  if (existing.empty()) return check;
  check.path = directory + "/" + existing;
  struct stat st;
  // As a list, a marks file is read only as a file of the folder itself: a
  // link could bring marks from a file anywhere into the list's.
  if (lstat(check.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      stat(check.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    check.problem = "is a link to another file, not a marks file of the folder";
    return check;
  }
  if (stat(check.path.c_str(), &st) != 0) {
    if (errno != ENOENT) check.problem = "cannot be read";  // a link to nowhere is no file
    if (errno == ENOENT) check.path.clear();
    return check;
  }
  if (S_ISDIR(st.st_mode)) {
    check.problem = "is a folder, not a marks file";
  } else if (S_ISFIFO(st.st_mode)) {
    check.problem = "is a named pipe, not a marks file";
  } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
    check.problem = "is a device, not a marks file";
  } else if (!S_ISREG(st.st_mode)) {
    check.problem = "is not a regular file, so not a marks file";
  } else {
    check.regular = true;
    struct stat list;
    const std::string listExisting = ExistingName(directory, listName);
    const uint64_t listBytes =
        !listExisting.empty() && stat((directory + "/" + listExisting).c_str(), &list) == 0
            ? static_cast<uint64_t>(list.st_size)
            : 0;
    check.size = static_cast<uint64_t>(st.st_size);
    if (check.size > 8 * listBytes + (64u << 10)) {
      check.problem = "is larger (" + std::to_string(check.size) +
                      " bytes) than the marks of its list can be, so not a marks file";
    }
  }
  return check;
}

std::string LineTooLong(int number) {
  return "has a line (" + std::to_string(number) + ") longer than any pair's, so not a marks file";
}

// Lines taken from the read-ahead bytes, each at most kMaxStressLineBytes:
// a file with a longer one is no marks file.
enum class LineRead { Line, End, TooLong };

LineRead NextMarksLine(Files& files, FileId file, std::string& line) {
  line.clear();
  for (;;) {
    const std::string_view ahead = files.Ahead(file);
    if (ahead.empty()) return line.empty() ? LineRead::End : LineRead::Line;
    const size_t end = std::min(ahead.find('\n'), ahead.size());
    line.append(ahead.substr(0, std::min(end, kMaxStressLineBytes + 1)));
    files.Skip(file, std::min(end + 1, ahead.size()));
    if (line.size() > kMaxStressLineBytes) return LineRead::TooLong;
    if (end < ahead.size()) return LineRead::Line;
  }
}

}  // namespace

StressTable ReadStressFile(Files& files, std::string_view listName, std::string* problem) {
  StressTable table;
  const std::string name = StressFileName(listName);
  const MarksFileCheck check =
      CheckMarksFile(files.Directory(), Cp437ToUtf8(name), Cp437ToUtf8(listName));
  if (problem) *problem = check.problem;
  if (check.path.empty() || !check.problem.empty()) return table;
  const FileId file = files.OpenForReading(name);
  std::string line;
  int number = 0;
  for (LineRead read; (read = NextMarksLine(files, file, line)) != LineRead::End;) {
    ++number;
    if (read == LineRead::TooLong) {
      if (problem) *problem = LineTooLong(number);
      table = {};
      break;
    }
    if (number == 1 && line == kStressFileHeader) continue;
    ReadStressLine(line, table);
  }
  files.Close(file);
  return table;
}

std::vector<MarkedPair> ReadStressPairs(Files& files, std::string_view marksName, FileVersion& read,
                                        std::string& problem) {
  std::vector<MarkedPair> pairs;
  read = {};
  const std::string name(marksName);
  const std::string list = name.substr(0, name.size() - std::min<size_t>(name.size(), 4)) + ".rus";
  const MarksFileCheck check =
      CheckMarksFile(files.Directory(), Cp437ToUtf8(name), Cp437ToUtf8(list));
  problem = check.problem;
  if (check.path.empty()) return pairs;
  // What stands there is the version seen, marks file or not: a writer
  // replaces it only while it stays as it was seen.
  read = files.VersionOf(name);
  if (!problem.empty()) return pairs;
  const FileId file = files.OpenForReading(name);
  std::string line;
  MarkedPair pair;
  int number = 0;
  for (LineRead r; (r = NextMarksLine(files, file, line)) != LineRead::End;) {
    ++number;
    if (r == LineRead::TooLong) {
      problem = LineTooLong(number);
      pairs.clear();
      break;
    }
    if (ReadStressPair(line, pair.english, pair.russian, pair.stress)) pairs.push_back(pair);
  }
  files.Close(file);
  return pairs;
}

MarksInOrder::MarksInOrder(Files& files, std::string_view listName)
    : files_(files), name_(StressFileName(listName)) {
  const MarksFileCheck check =
      CheckMarksFile(files.Directory(), Cp437ToUtf8(name_), Cp437ToUtf8(listName));
  problem_ = check.problem;
  if (check.path.empty() || !problem_.empty()) return;
  file_ = files.OpenForReading(name_);
  Advance();
}

MarksInOrder::~MarksInOrder() {
  if (file_ >= 0) files_.Close(file_);
}

void MarksInOrder::Advance() {
  pending_ = false;
  std::string line;
  while (file_ >= 0 && !pending_) {
    const LineRead read = NextMarksLine(files_, file_, line);
    if (read == LineRead::End) break;
    ++lines_;
    if (read == LineRead::TooLong) {
      problem_ = LineTooLong(lines_);
      found_ = false;  // what came before is not to be trusted alone
      break;
    }
    if (lines_ == 1 && line == kStressFileHeader) continue;
    pending_ = ReadStressPair(line, english_, russian_, stress_);
  }
  if (!pending_ && file_ >= 0) {
    files_.Close(file_);
    file_ = -1;
  }
}

StressPositions MarksInOrder::Next(std::string_view english, std::string_view russian) {
  if (!pending_ || english != english_ || russian != russian_) return {};
  StressPositions stress = std::move(stress_);
  Advance();
  return stress;
}

void WriteStressFile(Files& files, std::string_view listName, const StressFileText& text) {
  StressFileReplacement(files, listName, text).Commit();
}

StressFileReplacement::StressFileReplacement(Files& files, std::string_view listName,
                                             const StressFileText& text)
    : StressFileReplacement(files, listName) {
  if (!text.HasPairs() || !problem_.empty()) return;
  file_ = files.OpenReplacement(name_);
  files.Write(file_, text.Text());
}

StressFileReplacement::StressFileReplacement(Files& files, std::string_view listName)
    : files_(files), name_(StressFileName(listName)) {
  // Only a regular file is replaced or removed: a folder, a pipe or a
  // device under the name is the user's, whatever its name.
  const MarksFileCheck check =
      CheckMarksFile(files.Directory(), Cp437ToUtf8(name_), Cp437ToUtf8(listName));
  if (!check.path.empty() && !check.regular) problem_ = check.problem;
}

void StressFileReplacement::Add(std::string_view english, std::string_view russian,
                                const StressPositions& stress) {
  if (stress.empty() || !problem_.empty()) return;
  if (file_ < 0) {
    file_ = files_.OpenReplacement(name_);
    pending_.append(kStressFileHeader).push_back('\n');
  }
  AppendStressLine(pending_, english, russian, stress);
  if (pending_.size() >= (1 << 16)) WriteAdded();
}

void StressFileReplacement::WriteAdded() {
  if (pending_.empty()) return;
  files_.Write(file_, pending_);
  pending_.clear();
}

StressFileReplacement::~StressFileReplacement() {
  if (!committed_ && file_ >= 0) files_.Close(file_);
}

void StressFileReplacement::Commit() {
  committed_ = true;
  if (!problem_.empty()) return;
  if (file_ >= 0) {
    WriteAdded();
    files_.CommitReplacement(file_);
    return;
  }
  if (!files_.Exists(name_)) return;
  if (const int error = RemoveMarksFile(files_.Directory(), Cp437ToUtf8(name_))) {
    files_.Fail(FailureCodeForErrno(error));
  }
}

bool StressFileReplacement::CommitIfUnchanged(const FileVersion& expected) {
  if (!problem_.empty()) {
    committed_ = true;
    return true;
  }
  if (file_ >= 0) {
    WriteAdded();
    committed_ = files_.CommitReplacementIfUnchanged(file_, expected);
    return committed_;
  }
  committed_ = true;
  return files_.RemoveIfUnchanged(name_, expected) != Removal::Changed;
}

bool StressFileReplacement::CommitAs(std::string_view listName) {
  if (file_ >= 0 && problem_.empty()) {
    WriteAdded();
    if (!files_.CommitReplacementAs(file_, StressFileName(listName))) return false;
  }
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
    std::string problem;
    StressTable table;
    for (const MarkedPair& pair : ReadStressPairs(files, StressFileName(listName), read, problem)) {
      table.Set(pair.english, pair.russian, pair.stress);
    }
    if (!problem.empty()) return;  // no marks file: nothing of it to keep true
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
  const MarksFileCheck check =
      CheckMarksFile(directory, Cp437ToUtf8(StressFileName(listName)),
                     Cp437ToUtf8(HasListExtension(listName) ? listName : listName + ".rus"));
  if (check.path.empty() || !check.problem.empty()) return {};
  const int fd = open(check.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    if (text.size() > check.size) break;  // grown since it was looked at
  }
  close(fd);
  // A line longer than any pair's makes it no marks file.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end - start > kMaxStressLineBytes) return {};
    start = end + 1;
  }
  return ReadStressText(text);
}

}  // namespace zel::stress
