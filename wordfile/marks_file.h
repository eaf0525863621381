// The marks file beside a list (NAME.str beside NAME.rus), through the
// programs' file layer: read whole, written as the lists are (a temporary
// file forced to the disk and renamed over the old one), and removed when
// no pair of the list has marks. A list without one has no marks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/files/files.h"
#include "stress/stress_table.h"

namespace zel::stress {

// "lesson1.rus" -> "lesson1.str"; a name without ".rus" gets ".str" added.
std::string StressFileName(std::string_view listName);

// The marks of the list `listName`: none when it has no marks file.
// Failures go to the files' handler; lines that are not pairs are passed.
StressTable ReadStressFile(Files& files, std::string_view listName);

// Every marked pair of the marks file `marksName` (NAME.str itself, or a
// conflict copy of one), in the file's order: none when there is no such
// file. `read`, when given, receives the version read.
std::vector<MarkedPair> ReadStressPairs(Files& files, std::string_view marksName,
                                        FileVersion* read = nullptr);

// Puts `text` in place of the list's marks file, or removes that file when
// `text` holds no pair.
void WriteStressFile(Files& files, std::string_view listName, const StressFileText& text);

// The same in two steps, for a writer that puts lists and their marks in
// place together: made, it writes `text` to a temporary file forced to the
// disk and changes nothing else; Commit puts it in place of the marks file
// (or removes that file when `text` holds no pair). Ended uncommitted, it
// leaves the old marks file as it was. Failures go to the files' handler.
class StressFileReplacement {
 public:
  StressFileReplacement(Files& files, std::string_view listName, const StressFileText& text);
  ~StressFileReplacement();
  StressFileReplacement(const StressFileReplacement&) = delete;
  StressFileReplacement& operator=(const StressFileReplacement&) = delete;

  void Commit();
  // The same only while the marks file is still the version `expected`
  // (read, or none); false, with nothing changed, when it is not.
  bool CommitIfUnchanged(const FileVersion& expected);
  // For a list kept under another name (a conflict copy, `listName`): the
  // marks go beside it, never over a file there (false, and nothing done,
  // when that name is taken); the list's own marks file stays as it was.
  bool CommitAs(std::string_view listName);

 private:
  Files& files_;
  std::string name_;
  FileId file_ = -1;  // the temporary file; -1 when the marks file is to go
  bool committed_ = false;
};

// The host path (UTF-8) of the marks file of the list at the host path
// `listPath`, found as the file layer finds names, without regard to ASCII
// case; empty when there is none.
std::string ExistingStressFile(const std::string& listPath);

// After a flow of the trainer wrote the list `listName` in `directory`
// again: the marks of pairs that are no longer in it are dropped. Quiet:
// a failure leaves the marks file as it was, whose lines for pairs that
// changed find no pair.
void KeepStressTrue(const std::string& directory, std::string_view listName);

// The marks of the list `listName` (CP437, with or without ".rus") in
// `directory`; none when it has no marks file or it cannot be read. Read
// with POSIX calls and without a failure handler, for the speech thread,
// which never touches the programs' file layer.
StressTable ReadListMarks(const std::string& directory, const std::string& listName);

}  // namespace zel::stress
