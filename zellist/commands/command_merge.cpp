// zellist merge: a list and a sync engine's conflict copy of it made one,
// the stress marks following their pairs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "wordfile/marks_file.h"
#include "zellist/commands/command_files.h"
#include "zellist/commands/commands.h"
#include "zellist/formats/pair_text.h"
#include "zellist/pairs/list_file.h"
#include "zellist/pairs/list_merge.h"

namespace zel::zellist {
namespace {

// The list's write lock, or the message that another program holds it.
FileLock LockList(ListFile& file, const std::string& path, std::ostream& err) {
  FileLock lock = file.files().LockForWriting(file.name());
  if (!lock.Held()) StopWith(err, path + " is in use by another program; nothing written");
  return lock;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Whether the two lists are one file, however each was named (the other's
// name in another case reaches it too).
bool SameList(ListFile& a, ListFile& b) {
  return a.files().VersionOf(a.name()).SameFileAs(b.files().VersionOf(b.name()));
}

// The marks of the merged list: the list's own for its pairs; for a pair
// added from the copy, the copy's (from the copy's own marks file), else
// the list's, whose marks file a sync engine may have brought over whole
// when only the list itself met a conflict.
stress::StressFileText MergedMarks(const MergedLists& merged, size_t listCount,
                                   const stress::StressTable& listMarks,
                                   const stress::StressTable& copyMarks) {
  stress::StressFileText marks;
  for (size_t i = 0; i < merged.list.entries.size(); ++i) {
    const WordEntry& pair = merged.list.entries[i];
    const stress::StressPositions* found = nullptr;
    if (i >= listCount) found = copyMarks.Find(pair.english, pair.russian);
    if (!found) found = listMarks.Find(pair.english, pair.russian);
    if (found) marks.Add(pair.english, pair.russian, *found);
  }
  return marks;
}

}  // namespace

void Merge(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& listPath = command.operands[0];
  const std::string& copyPath = command.operands[1];
  ListFile list(listPath, "write", err);
  ListFile copy(copyPath, "read", err);
  if (SameList(list, copy)) StopWith(err, copyPath + " is the list itself; nothing written");
  // Held until the merged list is in place, so that no trainer adds to the
  // list (or to the copy about to go) in the meantime.
  const FileLock listLock = LockList(list, listPath, err);
  FileLock copyLock;
  if (command.removeCopy) copyLock = LockList(copy, copyPath, err);
  stress::StressTable listMarks, copyMarks;
  FileVersion read;
  const WordList own = ReadWholeList(listPath, err, &listMarks, &read);
  const MergedLists merged = MergeLists(own, ReadWholeList(copyPath, err, &copyMarks));
  const size_t count = merged.list.entries.size();
  if (count > static_cast<size_t>(kMaxListEntries) && !command.import.noLimit) {
    StopWith(err, listPath + " not written: with the pairs of " + copyPath + " it would hold " +
                      std::to_string(count) + " pairs, more than the trainer's " +
                      std::to_string(kMaxListEntries) + " (--no-limit writes them all)");
  }
  std::string report;
  if (merged.added.empty()) {
    report = listPath + " holds every pair of " + copyPath + " already; nothing written\n";
  } else {
    // The marks go to the disk first and in place right after the list, as
    // an import writes them, under the same lock.
    stress::StressFileReplacement marks(
        list.files(), list.name(), MergedMarks(merged, own.entries.size(), listMarks, copyMarks));
    const FileId written = PrepareList(list.files(), list.name(), merged.list);
    // A list that changed since it was read stays as it is; the merged list
    // goes beside it, and the copy stays too, since its pairs are in the
    // list no more than before.
    if (!CommitLists(list.files(), {written}, {read}).front()) {
      const std::string kept = KeepAsConflictCopy(list.files(), written, list.name());
      marks.CommitAs(kept);
      StopWith(err, ConflictCopyNote(listPath, kept));
    }
    marks.Commit();
    const size_t added = merged.added.size();
    report = listPath + ": " + std::to_string(added) + (added == 1 ? " pair" : " pairs") +
             " added from " + copyPath + " (" + std::to_string(count) + " in all)\n";
    for (const WordEntry& pair : merged.added) {
      report += "  + ";
      AppendPairLine(report, pair, ColumnOrder::EnglishFirst, false);
    }
  }
  if (command.removeCopy) {
    if (unlink(copyPath.c_str()) != 0) {
      out << report;
      StopWith(err, "cannot remove " + copyPath + ": " + ErrnoText(errno, true));
    }
    report += copyPath + " removed\n";
    // The copy's marks go with it, unless its name (a copy named without
    // ".rus") makes them the list's own.
    const std::string copyMarks = stress::ExistingStressFile(copyPath);
    if (!copyMarks.empty() && !SameFile(copyMarks, stress::ExistingStressFile(listPath))) {
      if (unlink(copyMarks.c_str()) != 0 && errno != ENOENT) {
        out << report;
        StopWith(err, "cannot remove " + copyMarks + ": " + ErrnoText(errno, true));
      }
      report += copyMarks + " removed\n";
    }
  }
  out << report;
  out.flush();
  if (!out) StopWith(err, "cannot write standard output");
}

}  // namespace zel::zellist
