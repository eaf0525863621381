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

// A marks file is read only when it is one: a regular file, no larger
// than the marks of its list can be (8 bytes for each byte of the list,
// and 64 KiB), of lines no longer than a pair's line can be.
inline constexpr size_t kMaxStressLineBytes = 4096;

// The marks of the list `listName`: none when it has no marks file.
// Failures go to the files' handler; lines that are not pairs are passed.
// When the name holds no marks file that can be read (a folder, a pipe, a
// device, a file larger than its list's marks can be, or with a line
// longer than any pair's), there are no marks, and `problem` (when given)
// says what the file is, to follow its name: "is a folder, not a marks
// file". The list is used as it is, without marks.
StressTable ReadStressFile(Files& files, std::string_view listName, std::string* problem = nullptr);

// The marks of a list's pairs in the list's order, from its marks file a
// line at a time: the file that import, merge and the trainer write holds
// its pairs in the list's order, so the marks of a list of any length are
// read without being held.
class MarksInOrder {
 public:
  MarksInOrder(Files& files, std::string_view listName);
  ~MarksInOrder();
  MarksInOrder(const MarksInOrder&) = delete;
  MarksInOrder& operator=(const MarksInOrder&) = delete;

  // The marks of the list's next pair; each pair is asked for in order.
  StressPositions Next(std::string_view english, std::string_view russian);
  // Once every pair was asked for: whether each line found its pair. Not
  // so when the file holds its pairs in another order (or pairs the list
  // lacks): then only ReadStressFile finds every mark.
  bool AllFound() const { return found_ && !pending_; }
  // As ReadStressFile says it, when the name holds no marks file.
  const std::string& problem() const { return problem_; }

 private:
  void Advance();

  Files& files_;
  std::string name_;
  FileId file_ = -1;
  int lines_ = 0;
  bool pending_ = false;  // a line waits for its pair
  bool found_ = true;
  std::string english_, russian_;
  StressPositions stress_;
  std::string problem_;
};

// Every marked pair of the marks file `marksName` (NAME.str itself, or a
// conflict copy of one), in the file's order: none when there is no such
// file, or when the name holds no marks file that can be read, which
// `problem` then says as ReadStressFile does. `read` receives the version
// of what stands at the name (none when nothing does).
std::vector<MarkedPair> ReadStressPairs(Files& files, std::string_view marksName, FileVersion& read,
                                        std::string& problem);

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
  // Made empty, for a writer that adds the pairs one at a time and knows
  // they differ (an import): their lines go to the temporary file in
  // pieces, so the marks of a large list are never held whole.
  StressFileReplacement(Files& files, std::string_view listName);
  void Add(std::string_view english, std::string_view russian, const StressPositions& stress);
  // Writes the lines added and still held, so that a failure to write them
  // comes before anything is put in place.
  void WriteAdded();
  ~StressFileReplacement();
  StressFileReplacement(const StressFileReplacement&) = delete;
  StressFileReplacement& operator=(const StressFileReplacement&) = delete;

  void Commit();
  // Not empty when the name of the marks file holds something that is no
  // marks file (as ReadStressFile says it): it is left as it is, and the
  // marks are not written.
  const std::string& problem() const { return problem_; }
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
  std::string pending_;  // lines added and not yet written
  std::string problem_;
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
