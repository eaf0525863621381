// The field reader of word lists. A field is either quoted (it starts with a
// double quote and runs to the next one, line ends and commas included) or
// unquoted (it runs to a comma, or to a carriage return with its line feed).
// Both kinds end at the end of the file; bytes 0 never reach a field.
//
// The bytes are scanned from the file layer's read-ahead buffer rather than
// one call a byte, so that a huge file (a sparse one of zeros, say) is read
// at the speed of memory, and a field keeps at most kMaxFieldLength bytes.
#include "wordfile/field_reader.h"

#include <algorithm>

namespace zel {
namespace {

constexpr int kBlank = ' ';
constexpr int kTab = '\t';
constexpr int kComma = ',';
constexpr int kQuote = '"';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';
constexpr size_t kPollEveryBytes = 65536;

// A cursor over the read-ahead bytes of one file. Bytes taken are handed
// back to the file layer when a piece is used up and when the scanner ends.
class Scanner {
 public:
  Scanner(Files& files, FileId file, FieldReading* reading)
      : files_(files), file_(file), reading_(reading) {}
  ~Scanner() { Hand(); }
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // The next byte, or -1 at the end of the file.
  int Peek() {
    if (taken_ == ahead_.size() && !NextPiece()) return -1;
    return static_cast<unsigned char>(ahead_[taken_]);
  }
  void Take() { ++taken_; }
  // The bytes read ahead from the read position on, refilled when none are
  // left; empty at the end of the file.
  std::string_view Rest() {
    if (taken_ == ahead_.size()) NextPiece();
    return ahead_.substr(taken_);
  }
  void Take(size_t count) { taken_ += count; }
  // Takes every byte 0 from the read position on (sparse files are long
  // runs of them, which fields drop).
  void TakeZeros() {
    for (;;) {
      while (taken_ < ahead_.size() && ahead_[taken_] == 0) ++taken_;
      if (taken_ < ahead_.size() || !NextPiece()) return;
    }
  }
  int TakeByte() {
    const int b = Peek();
    if (b >= 0) Take();
    return b;
  }

 private:
  // Hands the bytes taken back to the file layer.
  void Hand() {
    files_.Skip(file_, taken_);
    if (reading_) reading_->consumed += taken_;
  }

  bool NextPiece() {
    Hand();
    scanned_ += taken_;
    taken_ = 0;
    if (scanned_ >= kPollEveryBytes && reading_ && reading_->poll) {
      scanned_ = 0;
      reading_->poll();
    }
    ahead_ = files_.Ahead(file_);
    if (reading_) LookForConflictMarks();
    return !ahead_.empty();
  }

  // Each byte is looked at once, though later fields see the rest of a
  // piece again.
  void LookForConflictMarks() {
    FieldReading& r = *reading_;
    if (ahead_.empty()) {
      r.conflictMarks.End();
      return;
    }
    const size_t end = r.consumed + ahead_.size();
    if (end <= r.scanned) return;
    r.conflictMarks.Scan(ahead_.substr(r.scanned > r.consumed ? r.scanned - r.consumed : 0));
    r.scanned = end;
  }

  Files& files_;
  FileId file_;
  FieldReading* reading_;
  std::string_view ahead_;
  size_t taken_ = 0;
  size_t scanned_ = 0;
};

// A field's bytes, cut at kMaxFieldLength.
class FieldText {
 public:
  void Add(int b) {
    if (text_.size() < kMaxFieldLength) {
      text_.push_back(static_cast<char>(b));
    } else {
      cut_ = true;
    }
  }
  void Append(std::string_view bytes) {
    const size_t room = kMaxFieldLength - std::min(text_.size(), kMaxFieldLength);
    text_.append(bytes.substr(0, room));
    cut_ = cut_ || bytes.size() > room;
  }
  std::string& text() { return text_; }
  bool cut() const { return cut_; }

 private:
  std::string text_;
  bool cut_ = false;
};

void SkipBlanks(Scanner& in) {
  while (in.Peek() == kBlank) in.Take();
}

// Consumes a carriage return and a line feed that directly follows it.
void ConsumeLineEnd(Scanner& in) {
  in.Take();
  if (in.Peek() == kLineFeed) in.Take();
}

FieldEnd ReadQuoted(Scanner& in, FieldText& field) {
  in.Take();  // the opening quote
  int b = in.TakeByte();
  for (; b >= 0 && b != kQuote; b = in.TakeByte()) {
    if (b == 0) {
      in.TakeZeros();
    } else {
      field.Add(b);
    }
  }
  if (b < 0) return FieldEnd::OpenInQuotes;
  SkipBlanks(in);
  const int next = in.Peek();
  if (next == kComma) {
    in.Take();
  } else if (next == kCarriageReturn) {
    ConsumeLineEnd(in);
  }
  return FieldEnd::Closed;
}

// Bytes that an unquoted field takes as they are.
bool Ordinary(char b) { return b != kComma && b != kCarriageReturn && b != kLineFeed && b != 0; }

FieldEnd ReadUnquoted(Scanner& in, FieldText& field) {
  bool afterDroppedLineFeed = false;
  for (int b = in.Peek(); b >= 0; b = in.Peek()) {
    // Runs of ordinary bytes are taken whole: a list is mostly these.
    const std::string_view rest = in.Rest();
    size_t run = 0;
    while (run < rest.size() && Ordinary(rest[run])) ++run;
    if (run > 0) {
      field.Append(rest.substr(0, run));
      in.Take(run);
      afterDroppedLineFeed = false;
      continue;
    }
    if (b == kComma) {
      in.Take();
      return FieldEnd::Closed;
    }
    if (b == kCarriageReturn && !afterDroppedLineFeed) {
      ConsumeLineEnd(in);
      return FieldEnd::Closed;
    }
    in.Take();
    if (b == 0) {
      // Bytes 0 are dropped; a carriage return after them no longer
      // directly follows a line feed.
      in.TakeZeros();
      afterDroppedLineFeed = false;
      continue;
    }
    // A line feed alone does not end a field: it is dropped, and so is a
    // carriage return right after it.
    afterDroppedLineFeed = b == kLineFeed;
    if (b == kLineFeed || b == kCarriageReturn) continue;
    field.Add(b);
  }
  return FieldEnd::OpenAtEnd;
}

// The value of an unquoted field: without blanks and tabs at its start and
// blanks at its end.
std::string_view Trimmed(std::string_view field) {
  size_t start = 0;
  while (start < field.size() && (field[start] == kBlank || field[start] == kTab)) ++start;
  size_t end = field.size();
  while (end > start && field[end - 1] == kBlank) --end;
  return field.substr(start, end - start);
}

// Skips the blanks before a field; false when the file ends there.
bool FieldBegins(Files& files, FileId file, FieldReading* reading) {
  Scanner in(files, file, reading);
  SkipBlanks(in);
  return in.Peek() >= 0;
}

}  // namespace

void ConflictMarkScan::EndRun(int next) {
  inRun_ = false;
  if (count_ != 7) return;
  const bool lineEnds = next < 0 || next == kLineFeed || next == kCarriageReturn;
  if (!(lineEnds || (run_ != '=' && next == kBlank))) return;
  static constexpr char kOrder[] = {'<', '=', '>'};
  if (stage_ < 3 && run_ == kOrder[stage_]) ++stage_;
}

void ConflictMarkScan::Scan(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && stage_ < 3;) {
    const char b = bytes[i];
    if (inRun_) {
      if (b == run_ && count_ < 8) {
        ++count_;
        ++i;
        continue;
      }
      EndRun(static_cast<unsigned char>(b));
    }
    if (b == kLineFeed || b == kCarriageReturn) {
      lineStart_ = true;
      ++i;
      continue;
    }
    if (lineStart_) {
      lineStart_ = false;
      if (b == '<' || b == '=' || b == '>') {
        inRun_ = true;
        run_ = b;
        count_ = 1;
        ++i;
        continue;
      }
    }
    // The rest of the line is of no interest: on to its end.
    const std::string_view rest = bytes.substr(i);
    const size_t lf = rest.find(static_cast<char>(kLineFeed));
    const size_t cr = rest.find(static_cast<char>(kCarriageReturn));
    const size_t next = std::min(lf, cr);
    if (next == std::string_view::npos) return;
    i += next;
  }
}

void ConflictMarkScan::End() {
  if (inRun_) EndRun(-1);
}

std::string ReadField(Files& files, FileId file, FieldReading* reading) {
  Scanner in(files, file, reading);
  SkipBlanks(in);
  if (in.Peek() < 0) {
    files.Fail(kReadPastEnd);
    return {};
  }
  FieldText field;
  const bool quoted = in.Peek() == kQuote;
  const FieldEnd end = quoted ? ReadQuoted(in, field) : ReadUnquoted(in, field);
  if (reading) {
    reading->lastEnd = end;
    reading->cut = reading->cut || field.cut();
  }
  // A copy of exactly the value's size: loaders keep every field, and the
  // buffer the bytes were gathered in has grown by doubling.
  const std::string& text = field.text();
  return std::string(quoted ? std::string_view(text) : Trimmed(text));
}

bool HasMoreFields(Files& files, FileId file) { return !files.AtEnd(file); }

EntryRead ReadEntry(Files& files, FileId file, WordEntry& entry, FieldReading* reading) {
  if (!FieldBegins(files, file, reading)) return EntryRead::EndsInsideEntry;
  entry.english = ReadField(files, file, reading);
  if (!FieldBegins(files, file, reading)) return EntryRead::EndsInsideEntry;
  entry.russian = ReadField(files, file, reading);
  return EntryRead::Complete;
}

std::string_view ClosingBytes(FieldEnd end) {
  switch (end) {
    case FieldEnd::OpenAtEnd:
      return ",";
    case FieldEnd::OpenInQuotes:
      return "\",";
    case FieldEnd::Closed:
      break;
  }
  return {};
}

bool WouldOpenQuotedField(std::string_view expression, char next) {
  return next == kQuote && expression.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace zel
