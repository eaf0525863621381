// Reading, writing and removing a list's marks file.
#include "stress/stress_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "screen/cp437.h"
#include "wordfile/field_reader.h"

namespace zel::stress {
namespace {

bool EndsWithRus(std::string_view name) {
  if (name.size() < 4) return false;
  std::string end(name.substr(name.size() - 4));
  for (char& c : end) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return end == ".rus";
}

struct QuietFailure {};

}  // namespace

std::string StressFileName(std::string_view listName) {
  std::string name(listName);
  if (EndsWithRus(name)) name.resize(name.size() - 4);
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

void WriteStressFile(Files& files, std::string_view listName, const StressFileText& text) {
  const std::string name = StressFileName(listName);
  if (!text.HasPairs()) {
    if (!files.Exists(name)) return;
    // The file layer removes nothing of the user's; the marks file is the
    // programs' own, named from the list.
    const std::string path = files.Directory() + "/" + Cp437ToUtf8(name);
    if (unlink(path.c_str()) != 0 && errno != ENOENT) files.Fail(FailureCodeForErrno(errno));
    return;
  }
  const FileId file = files.OpenReplacement(name);
  files.Write(file, text.Text());
  files.CommitReplacement(file);
}

void KeepStressTrue(const std::string& directory, std::string_view listName) {
  try {
    Files files(directory);
    files.SetFailureHandler([](int) { throw QuietFailure{}; });
    if (!files.Exists(StressFileName(listName))) return;
    const StressTable table = ReadStressFile(files, listName);
    StressFileText text;
    const FileId list = files.OpenForReading(listName);
    WordEntry entry;
    while (HasMoreFields(files, list) && ReadEntry(files, list, entry) == EntryRead::Complete) {
      if (const StressPositions* stress = table.Find(entry.english, entry.russian)) {
        text.Add(entry.english, entry.russian, *stress);
      }
    }
    files.Close(list);
    WriteStressFile(files, listName, text);
  } catch (const QuietFailure&) {
  } catch (const FileFailure&) {
  }
}

StressTable ReadListMarks(const std::string& directory, const std::string& listName) {
  const std::string name = Cp437ToUtf8(StressFileName(listName));
  int fd = open((directory + "/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A list typed as VERBS is verbs.rus: its marks file is found the same
  // way, without regard to ASCII case.
  if (fd < 0 && errno == ENOENT) {
    if (DIR* folder = opendir(directory.c_str())) {
      while (const dirent* entry = readdir(folder)) {
        if (strcasecmp(entry->d_name, name.c_str()) == 0) {
          fd = open((directory + "/" + entry->d_name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
          break;
        }
      }
      closedir(folder);
    }
  }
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
