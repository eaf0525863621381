// zellist take: the web page's zip of its lists and histories into a lists'
// folder, with nothing of the folder replaced. A list the folder lacks is
// added; one it holds the same is passed over without a word; one that
// differs goes beside it as NAME.page-conflict-TIME.rus (with its marks),
// for `zellist merge`. Each device's history is taken in by content (see
// host/storage/history_intake.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <ostream>
#include <set>

#include "host/files/plain_writes.h"
#include "host/storage/history_intake.h"
#include "screen/cp437.h"
#include "wordfile/list_name.h"
#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/formats/zip_entries.h"
#include "zellist/pairs/list_file.h"
#include "zellist/pairs/list_merge.h"

namespace zel::zellist {
namespace {

// Histories hold a line an answer; lists at most a few hundred kilobytes.
constexpr size_t kMostEntryBytes = size_t{1} << 30;
std::string Lines(long long n) { return std::to_string(n) + (n == 1 ? " line" : " lines"); }

std::string Stem(std::string_view name) { return std::string(name.substr(0, name.size() - 4)); }

// The whole file `name` of the folder (found without regard to ASCII case),
// or nothing when there is none.
std::optional<std::string> FolderFile(Files& files, const std::string& name) {
  if (!files.Exists(name)) return std::nullopt;
  const FileId file = files.OpenForReading(name);
  std::string bytes;
  for (std::string_view ahead = files.Ahead(file); !ahead.empty(); ahead = files.Ahead(file)) {
    bytes.append(ahead);
    files.Skip(file, ahead.size());
  }
  files.Close(file);
  return bytes;
}

struct Taking {
  const std::string& folder;
  int folderFd;
  Files& files;
  UtcSeconds now;
  std::ostream& out;
  std::ostream& err;
  bool failed = false;

  void Refuse(const std::string& name, const std::string& why) {
    err << "zellist: " << name << ": " << why << "\n";
    failed = true;
  }

  // Writes the list (and its marks) as new files; false (said, for the
  // zip's list `shown`) when it could not. `name` is the list's UTF-8 file
  // name; its marks go beside it with ".str" in place of its extension.
  bool WriteList(const std::string& shown, const std::string& name, const std::string& list,
                 const std::optional<std::string>& marks) {
    if (const int error = WriteNewFile(folderFd, name, list)) {
      Refuse(shown, "cannot write " + name + ": " + ErrnoText(error, true));
      return false;
    }
    if (marks) {
      if (const int error = WriteNewFile(folderFd, stress::StressFileName(name), *marks)) {
        Refuse(shown,
               "cannot write " + stress::StressFileName(name) + ": " + ErrnoText(error, true));
      }
    }
    return true;
  }

  void TakeList(const std::string& name, const std::string& list,
                const std::optional<std::string>& marks) {
    std::string typed;
    if (!Cp437FromUtf8(name, typed)) {
      Refuse(name, "left out: a list's name must be in the PC character set (code page 437)");
      return;
    }
    const std::optional<std::string> here = FolderFile(files, typed);
    if (!here) {
      if (WriteList(name, name, list, marks)) out << name << ": added\n";
      return;
    }
    auto same = [&](const std::string& listName) {
      return FolderFile(files, listName) == list &&
             (!marks || FolderFile(files, stress::StressFileName(listName)) == marks);
    };
    if (same(typed)) return;
    // Taken in before: the copy is beside it already. (The folder holds a
    // list, so its listing is not empty.)
    const std::string copyStart = AsciiLower(Stem(typed) + ".page-conflict-");
    for (const DirectoryEntry& entry : files.List(kListExtension).entries) {
      if (!entry.isDirectory && AsciiLower(entry.name).starts_with(copyStart) && same(entry.name)) {
        return;
      }
    }
    // Beside the list under a name of its own, so that nothing here is
    // replaced: the trainer's listing and zellist merge take it as a copy.
    std::string copy;
    for (int attempt = 1; attempt < 100 && copy.empty(); ++attempt) {
      std::string stem = Stem(name) + ".page-conflict-" + CopyStamp(now);
      if (attempt > 1) stem += "-" + std::to_string(attempt);
      const std::string candidate = stem + name.substr(name.size() - kListExtension.size());
      std::string typedCopy;
      Cp437FromUtf8(candidate, typedCopy);
      if (files.Exists(typedCopy)) continue;
      if (!WriteList(name, candidate, list, marks)) return;
      copy = candidate;
    }
    if (copy.empty()) {
      Refuse(name, "left out: no free name beside it");
      return;
    }
    std::string copyTyped;
    Cp437FromUtf8(copy, copyTyped);
    const std::string how =
        *here == list ? "the same pairs with other stress marks"
                      : ListDifference(ReadList(files, typed).list, ReadList(files, copyTyped).list,
                                       "the list here", "the zip's");
    out << name << ": differs (" << how << "); the zip's is " << copy
        << " beside it: zellist merge " << name << " " << copy << "\n";
  }

  void TakeHistory(const std::string& name, const std::string& bytes) {
    const HistoryIntake taken = TakeInHistory(folder, name, bytes, now);
    switch (taken.kind) {
      case HistoryIntake::Kind::Added:
        out << name << ": added\n";
        break;
      case HistoryIntake::Kind::Extended:
        out << name << ": " << Lines(taken.lines) << " added\n";
        break;
      case HistoryIntake::Kind::AlreadyHeld:
        break;
      case HistoryIntake::Kind::KeptBeside:
        out << name << ": differs from the folder's; the zip's is " << taken.copy
            << " beside it, read with it (" << Lines(taken.lines) << " the folder lacks)\n";
        break;
      case HistoryIntake::Kind::Refused:
        Refuse(name, "left out: " + taken.why);
        break;
    }
  }
};

}  // namespace

void Take(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& zipPath = command.operands[0];
  const std::string folder = command.operands.size() > 1 ? command.operands[1] : ".";
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0)
    StopWith(err, "cannot take " + zipPath + " into " + folder + ": " + ErrnoText(errno, true));
  struct CloseFolder {
    int fd;
    ~CloseFolder() { close(fd); }
  } closeFolder{folderFd};
  const int zipFd = open(zipPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (zipFd < 0) StopWith(err, "cannot read " + zipPath + ": " + ErrnoText(errno, false));

  // The lists with their marks files are taken once every file is known:
  // a list's marks may come after it in the zip.
  std::map<std::string, std::string> lists;  // by name
  std::map<std::string, std::string> marks;  // by the list's name, in small letters
  Files files(folder);
  files.SetFailureHandler([&err, folder](int code) {
    StopWith(err, "cannot read the lists of " + folder + ": " + FailureText(code, false));
  });
  Taking taking{folder, folderFd, files, static_cast<UtcSeconds>(std::time(nullptr)), out, err};
  const std::string error = ReadZipEntries(
      zipFd, kMostEntryBytes, [&](const std::string& name, std::string bytes, bool tooLarge) {
        if (tooLarge) {
          taking.Refuse(name, "left out: larger than 1 GiB");
        } else if (InHistoryFolder(name)) {
          taking.TakeHistory(name, bytes);
        } else if (name.find('/') != std::string::npos || name[0] == '.') {
          out << name << ": left out (neither a list nor a history)\n";
        } else if (HasListExtension(name)) {
          if (AsciiLower(name) == kGlyphTemplateName) {
            out << name << ": left out (the letters' template, which ships with the trainer)\n";
          } else {
            lists[name] = std::move(bytes);
          }
        } else if (EndsWithIgnoringCase(name, kMarksExtension)) {
          marks[AsciiLower(Stem(name))] = std::move(bytes);
        } else {
          out << name << ": left out (neither a list nor a history)\n";
        }
      });
  if (!error.empty()) StopWith(err, "cannot read " + zipPath + ": " + error);
  std::set<std::string> marked;
  for (const auto& [name, bytes] : lists) {
    const auto found = marks.find(AsciiLower(Stem(name)));
    std::optional<std::string> listMarks;
    if (found != marks.end()) {
      listMarks = found->second;
      marked.insert(found->first);
    }
    taking.TakeList(name, bytes, listMarks);
  }
  for (const auto& [stem, bytes] : marks) {
    if (!marked.count(stem)) out << stem << ".str: left out (its list is not in the zip)\n";
  }
  if (taking.failed) throw Stop{};
}

}  // namespace zel::zellist
