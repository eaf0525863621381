// zellist merge: a list and a sync engine's conflict copy of it made one,
// the stress marks following their pairs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "stress/stress_file.h"
#include "zellist/command_files.h"
#include "zellist/commands.h"
#include "zellist/list_file.h"
#include "zellist/list_merge.h"
#include "zellist/pair_text.h"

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

}  // namespace

void Merge(const CommandLine& command, std::ostream& out, std::ostream& err) {
  const std::string& listPath = command.operands[0];
  const std::string& copyPath = command.operands[1];
  ListFile list(listPath, "write", err);
  ListFile copy(copyPath, "read", err);
  if (SameFile(listPath, copyPath))
    StopWith(err, copyPath + " is the list itself; nothing written");
  // Held until the merged list is in place, so that no trainer adds to the
  // list (or to the copy about to go) in the meantime.
  const FileLock listLock = LockList(list, listPath, err);
  FileLock copyLock;
  if (command.removeCopy) copyLock = LockList(copy, copyPath, err);
  const MergedLists merged = MergeLists(ReadWholeList(listPath, err), ReadWholeList(copyPath, err));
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
    WriteList(list.files(), list.name(), merged.list);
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
  }
  out << report;
  out.flush();
  if (!out) StopWith(err, "cannot write standard output");
}

}  // namespace zel::zellist
