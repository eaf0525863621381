// zellist merge: a list and a sync engine's conflict copy of it made one,
// the stress marks following their pairs; or a marks file and its conflict
// copy made one. Nothing is written over a version that changed since it
// was read, and only what was read is removed.
#include <ctime>
#include <ostream>

#include "stress/stress_marks.h"
#include "wordfile/conflict_copy.h"
#include "wordfile/list_name.h"
#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/formats/pair_text.h"
#include "zellist/pairs/list_file.h"
#include "zellist/pairs/list_merge.h"
#include "zellist/pairs/marks_merge.h"

namespace zel::zellist {
namespace {

// The list's write lock, or the message that another program holds it.
FileLock LockList(ListFile& file, const std::string& path, std::ostream& err) {
  FileLock lock = file.files().LockForWriting(file.name());
  if (!lock.Held()) StopWith(err, path + " is in use by another program; nothing written");
  return lock;
}

// Whether the two names reach one file, however each was written (the
// other's name in another case reaches it too).
bool SameFile(ListFile& a, std::string_view aName, ListFile& b, std::string_view bName) {
  return a.files().VersionOf(aName).SameFileAs(b.files().VersionOf(bName));
}

bool IsMarksFile(std::string_view name) {
  return name.size() > kMarksExtension.size() && EndsWithIgnoringCase(name, kMarksExtension);
}

// What the merge read of one side, and the versions it read: a list (none
// for a marks file alone) and its marks.
struct Side {
  WordList list;
  FileVersion version;
  std::string marksName;
  std::vector<stress::MarkedPair> marks;
  FileVersion marksVersion;
};

enum class Role { List, Copy };

Side ReadSide(ListFile& file, const std::string& path, Role role, bool marksOnly,
              std::ostream& err) {
  Side side;
  if (marksOnly) {
    if (!file.files().Exists(file.name()))
      StopWith(err, "cannot read " + path + ": there is no such file");
    side.marksName = file.name();
  } else {
    ListRead read = ReadList(file.files(), file.name());
    StopUnlessSound(path, read, err);
    side.list = std::move(read.list);
    side.version = read.version;
    side.marksName = stress::StressFileName(file.name());
  }
  std::string problem;
  side.marks = stress::ReadStressPairs(file.files(), side.marksName, side.marksVersion, problem);
  if (problem.empty()) return side;
  // The list is merged without marks it does not have; the copy's are what
  // a removed copy would lose, and one that is none (a link a peer
  // delivered) is refused.
  const std::string shown = PathBeside(path, side.marksName);
  if (marksOnly || role == Role::Copy) StopWith(err, shown + " " + problem + "; nothing written");
  err << "zellist: note: " << shown << " " << problem << "; " << path
      << " is read without stress marks\n";
  return side;
}

// A pair's line of the report: "  ~ castle\tза́мок; COPY has замо́к".
std::string DifferenceLine(const MarksDiffer& d, const std::string& otherSide) {
  std::string line = "  ~ ";
  AppendPairLine(line, d.pair, ColumnOrder::EnglishFirst, false, &d.kept);
  line.pop_back();
  return line + "; " + otherSide + " has " + stress::MarkedRussian(d.pair.russian, d.other) + "\n";
}

// The joined marks, which could not replace the list's marks file (it
// changed meanwhile), beside it under a conflict copy's name.
std::string KeepMarksBeside(ListFile& list, stress::StressFileReplacement& marks) {
  const std::time_t now = std::time(nullptr);
  const std::string name = list.files().FolderName(list.name());
  for (int attempt = 1;; ++attempt) {
    const std::string copy = OwnConflictCopyName(name, "zellist", now, attempt);
    if (marks.CommitAs(copy)) return stress::StressFileName(copy);
  }
}

// Removes the copy's file `name` when it is still the version read;
// false, with the reason on standard error, when it is not.
bool RemoveRead(const std::string& copyPath, const std::string& name, const FileVersion& read,
                std::string& report, std::ostream& err) {
  ListFile remover(copyPath, "remove", err);
  std::string keptAs;
  const std::string path = PathBeside(copyPath, name);
  switch (remover.files().RemoveIfUnchanged(name, read, &keptAs)) {
    case Removal::Removed:
      report += path + " removed\n";
      return true;
    case Removal::Gone:
      return true;
    case Removal::Changed:
      break;
  }
  err << "zellist: " << path
      << " changed while it was merged (another program wrote it): it is kept, "
      << (keptAs.empty() ? "" : "as " + PathBeside(copyPath, keptAs) + ", ")
      << "and not removed; merge it again\n";
  return false;
}

}  // namespace

void Merge(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& listPath = command.operands[0];
  const std::string& copyPath = command.operands[1];
  ListFile list(listPath, "write", err);
  ListFile copy(copyPath, "read", err);
  const bool marksOnly = IsMarksFile(copy.name());
  if (SameFile(list, list.name(), copy, copy.name()) ||
      (marksOnly && SameFile(list, stress::StressFileName(list.name()), copy, copy.name()))) {
    StopWith(err, copyPath + " is the list itself; nothing written");
  }
  // Held until the merged list is in place, so that no trainer adds to the
  // list (or to the copy about to go) in the meantime.
  const FileLock listLock = LockList(list, listPath, err);
  FileLock copyLock;
  if (command.removeCopy && !marksOnly) copyLock = LockList(copy, copyPath, err);
  const Side own = ReadSide(list, listPath, Role::List, false, err);
  const Side other = ReadSide(copy, copyPath, Role::Copy, marksOnly, err);
  const MergedLists merged =
      marksOnly ? MergedLists{own.list, {}} : MergeLists(own.list, other.list);
  const size_t count = merged.list.entries.size();
  if (count > static_cast<size_t>(kMaxListEntries) && !command.import.noLimit) {
    StopWith(err, listPath + " not written: with the pairs of " + copyPath + " it would hold " +
                      std::to_string(count) + " pairs, more than the trainer's " +
                      std::to_string(kMaxListEntries) + " (--no-limit writes them all)");
  }
  const JoinedMarks marks =
      JoinMarks(merged.list.entries, own.list.entries.size(), own.marks, other.marks);
  const bool pairsAdded = !merged.added.empty();
  std::string report;
  if (!pairsAdded && marks.fromCopy == 0) {
    report = listPath + " holds every pair and mark of " + copyPath + " already; nothing written\n";
  } else {
    // The marks go to the disk first and in place right after the list, as
    // an import writes them, under the same lock. A list or a marks file
    // that changed since it was read stays as it is; what was made of it
    // goes beside it, and the copy stays too.
    stress::StressFileReplacement replacement(list.files(), list.name(), marks.text);
    if (pairsAdded) {
      const FileId written = PrepareList(list.files(), list.name(), merged.list);
      if (!CommitLists(list.files(), {written}, {own.version}).front()) {
        const std::string kept = KeepAsConflictCopy(list.files(), written, list.name());
        replacement.CommitAs(kept);
        StopWith(err, ConflictCopyNote(listPath, kept));
      }
    }
    NoteMarksNotWritten(listPath, replacement.problem(), err);
    if (!replacement.CommitIfUnchanged(own.marksVersion)) {
      const std::string kept = PathBeside(listPath, KeepMarksBeside(list, replacement));
      StopWith(err, PathBeside(listPath, own.marksName) +
                        " changed on the disk meanwhile: it is left as it is, and the joined "
                        "marks are kept as " +
                        kept + " (zellist merge " + listPath + " " + kept + " joins them)");
    }
    if (pairsAdded) {
      const size_t added = merged.added.size();
      report = listPath + ": " + std::to_string(added) + (added == 1 ? " pair" : " pairs") +
               " added from " + copyPath + " (" + std::to_string(count) + " in all)\n";
      for (const WordEntry& pair : merged.added) {
        report += "  + ";
        AppendPairLine(report, pair, ColumnOrder::EnglishFirst, false);
      }
    }
    if (marks.fromCopy > 0) {
      report += listPath + ": the marks of " + std::to_string(marks.fromCopy) +
                (marks.fromCopy == 1 ? " pair" : " pairs") + " that only " + copyPath +
                " had are kept\n";
    }
  }
  if (!marks.differ.empty()) {
    report += listPath + ": " + std::to_string(marks.differ.size()) +
              (marks.differ.size() == 1 ? " pair is" : " pairs are") +
              " marked otherwise in the two (the list's own pairs keep the list's marks, "
              "the pairs added keep the copy's):\n";
    for (const MarksDiffer& d : marks.differ) {
      report += DifferenceLine(d, d.added ? listPath : copyPath);
    }
  }
  if (command.removeCopy) {
    bool removed = true;
    if (!marksOnly) removed = RemoveRead(copyPath, copy.name(), other.version, report, err);
    // The copy's marks go with it, unless its name (a copy named without
    // ".rus") makes them the list's own.
    if (removed && !SameFile(list, own.marksName, copy, other.marksName)) {
      removed = RemoveRead(copyPath, other.marksName, other.marksVersion, report, err);
    }
    if (!removed) {
      out << report;
      out.flush();
      throw Stop{};
    }
  }
  out << report;
  out.flush();
  if (!out) StopWithOutputFailure(err);
}

}  // namespace zel::zellist
