// The files zellist's commands work on: a word list named on the command
// line (through the programs' file layer), an input file or standard input
// read in pieces, and a text file written beside its target and renamed over
// it. Each failure is one line on standard error, after which the command
// stops.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "host/files/files.h"
#include "stress/stress_table.h"
#include "wordfile/word_list.h"
#include "zellist/pairs/list_file.h"

namespace zel::zellist {

// Thrown once the reason for stopping is on standard error.
struct Stop {};

// The reason for a failure code of the file layer, as zellist words it.
std::string FailureText(int code, bool writing);
// The reason for a name that is no file of its folder.
std::string RefusalText(NotAFile kind);
// The reason for a host errno.
std::string ErrnoText(int error, bool writing);

// Writes "zellist: <message>" and stops.
[[noreturn]] void StopWith(std::ostream& err, const std::string& message);
// Stops for standard output that could not be written, with the reason of
// the failed write.
[[noreturn]] void StopWithOutputFailure(std::ostream& err);
// Stops for a list that ends inside an entry.
[[noreturn]] void StopDamaged(const std::string& path, int entry, std::ostream& err);
// Stops for a list that holds the lines of a version-control conflict.
[[noreturn]] void StopConflictMarks(const std::string& path, std::ostream& err);
// Stops for either, when `read` is such a list.
void StopUnlessSound(const std::string& path, const ListRead& read, std::ostream& err);

// The whole list at `path`, and its marks into `stress` when asked for; a
// list that ends inside an entry stops the command, since a part of it
// would pass for the whole list.
WordList ReadWholeList(const std::string& path, std::ostream& err,
                       stress::StressTable* stress = nullptr, FileVersion* version = nullptr);

// For a list that changed on the disk while a command wrote its new
// version (a sync engine brought another device's list, another program
// replaced it): the written list `file` takes the name of a conflict copy
// of zellist's own beside the list `listName`, never replacing a file.
// Returns the copy's name (CP437).
std::string KeepAsConflictCopy(Files& files, FileId file, std::string_view listName);
// The line that says so: the list at `listPath` left as it is, the copy
// `copyName` beside it, and the way to join the two.
std::string ConflictCopyNote(const std::string& listPath, const std::string& copyName);
// The path of the file `name` (CP437) in the folder of the list at `listPath`.
std::string PathBeside(const std::string& listPath, const std::string& name);

// A list given on the command line: the folder it lies in and its name in
// the CP437 bytes of the file layer, with a handler that reports failures
// as "cannot <verb> <path>: <reason>".
class ListFile {
 public:
  ListFile(const std::string& path, const std::string& verb, std::ostream& err);
  Files& files() { return *files_; }
  const std::string& name() const { return name_; }

 private:
  std::unique_ptr<Files> files_;
  std::string name_;
};

// The marks of the list `file` (at `path`): when its marks file is none
// that can be read, a note on `err` says so and the list goes on without.
stress::StressTable ReadMarksOf(ListFile& file, const std::string& path, std::ostream& err);
// The note for a marks file that is none, after the list was written.
void NoteMarksNotWritten(const std::string& listPath, const std::string& problem,
                         std::ostream& err);

// An input file (or standard input for "-"), read in pieces.
class InputFile {
 public:
  InputFile(const std::string& path, std::istream& in, std::ostream& err);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }
  bool IsStandardInput() const { return fd_ < 0; }
  // The named file's descriptor; -1 for standard input.
  int Descriptor() const { return fd_; }
  std::string Shown() const { return fd_ < 0 ? "standard input" : path_; }

  // The named file's size in bytes; 0 for standard input.
  uint64_t Size() const { return size_; }
  // The first bytes, which tell the format.
  std::string_view Head() const { return head_; }

  // Up to `size` more bytes, the head's first; 0 at the end.
  size_t Fill(char* buffer, size_t size);

 private:
  size_t FillFromFile(char* buffer, size_t size);

  std::string path_;
  std::istream& in_;
  std::ostream& err_;
  int fd_ = -1;
  uint64_t size_ = 0;
  std::string head_;
  size_t headAt_ = 0;
};

// A text file written beside its target and renamed over it when complete,
// so that a failure (or a damaged list) leaves the old file, or none.
class TextReplacement {
 public:
  TextReplacement(const std::string& path, std::ostream& err);
  ~TextReplacement();
  TextReplacement(const TextReplacement&) = delete;
  TextReplacement& operator=(const TextReplacement&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  [[noreturn]] void Fail(int error);

  std::string path_;
  std::ostream& err_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace zel::zellist
