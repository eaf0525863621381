// Reading word-list files: the field reader that every reader of lists (and
// the converter) uses, the more-fields test, and the reading of one whole
// entry, which tells a file that ends inside an entry apart from the rest.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "host/files/files.h"
#include "wordfile/word_list.h"

namespace zel {

// The longest field a reader keeps. A longer one is cut here and the rest
// of it read past, so the fields after it stay in place; no screen shows
// more than a row of a field and no typed answer comes near this length.
inline constexpr size_t kMaxFieldLength = 4096;

// How a field ended: closed (by a comma, a line end or its closing quote),
// or left open by the end of the file, unquoted or inside its quotes. Bytes
// appended after an open field would become part of it.
enum class FieldEnd { Closed, OpenAtEnd, OpenInQuotes };

// Finds, in the bytes of a file as they are read, the lines that git (and
// other version control) leaves in a file it could not merge: one that
// begins with "<<<<<<<", later one that is "=======", later one that
// begins with ">>>>>>>", each sign seven times and then a blank, a line
// end or the end of the file. No list holds all three: its fields are
// written without line ends (but the converter's one), and an expression
// that begins so after a line end would still need the other two lines.
class ConflictMarkScan {
 public:
  void Scan(std::string_view bytes);  // the file's next bytes, in order
  void End();                         // the end of the file
  bool Found() const { return stage_ == 3; }

 private:
  void EndRun(int next);  // next: the byte after the run, or -1

  int stage_ = 0;  // marker lines found, in their order
  bool lineStart_ = true;
  bool inRun_ = false;
  char run_ = 0;
  int count_ = 0;
};

// What a loader gives the reader and learns from it.
struct FieldReading {
  // Called inside a long field or run of blanks, after every 64 KiB read,
  // so that keys and signals are taken while a huge file is read; it may
  // throw to abandon the read.
  std::function<void()> poll;
  FieldEnd lastEnd = FieldEnd::Closed;  // of the last field read
  bool cut = false;                     // a field was longer than kMaxFieldLength
  // Every byte read so far is looked at for the lines of a version-control
  // conflict; once the file is read to its end, Found() is final.
  ConflictMarkScan conflictMarks;
  // Where the reader is in the file, and how far the scan has looked.
  size_t consumed = 0;
  size_t scanned = 0;
};

// The next field from the read position. Fails with kReadPastEnd (through
// the files' handler) when the file ends before a field begins.
std::string ReadField(Files& files, FileId file, FieldReading* reading = nullptr);

// Whether the file has more fields: its read position is not at its end.
bool HasMoreFields(Files& files, FileId file);

enum class EntryRead { Complete, EndsInsideEntry };

// Reads the English and then the Russian field of the next entry; call it
// only when HasMoreFields. A file that ends before either field begins (an
// odd number of fields, or a comma followed by a final line end) is
// reported as EndsInsideEntry instead of failing, so that every loader can
// show one message for a damaged list; `entry` is then incomplete.
EntryRead ReadEntry(Files& files, FileId file, WordEntry& entry, FieldReading* reading = nullptr);

// The bytes to write before appending to a file whose last field ended as
// `end`, so that the field is closed and keeps its text.
std::string_view ClosingBytes(FieldEnd end);

// Whether appending `next` to an expression would make it begin (after its
// blanks) with a double quote, which the reader takes as the start of a
// quoted field: written unquoted, such an expression would not read back.
// The entry screen refuses that character.
bool WouldOpenQuotedField(std::string_view expression, char next);

}  // namespace zel
