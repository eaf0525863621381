// The field reader of word lists. A field is either quoted (it starts with a
// double quote and runs to the next one, line ends and commas included) or
// unquoted (it runs to a comma, or to a carriage return with its line feed).
// Both kinds end at the end of the file; bytes 0 never reach a field.
#include "wordfile/field_reader.h"

namespace zel {
namespace {

constexpr int kBlank = ' ';
constexpr int kTab = '\t';
constexpr int kComma = ',';
constexpr int kQuote = '"';
constexpr int kCarriageReturn = '\r';
constexpr int kLineFeed = '\n';

void SkipBlanks(Files& files, FileId file) {
  while (files.PeekByte(file) == kBlank) files.ReadByte(file);
}

// Consumes a carriage return and a line feed that directly follows it.
void ConsumeLineEnd(Files& files, FileId file) {
  files.ReadByte(file);
  if (files.PeekByte(file) == kLineFeed) files.ReadByte(file);
}

std::string ReadQuoted(Files& files, FileId file) {
  std::string field;
  files.ReadByte(file);  // the opening quote
  for (int b = files.ReadByte(file); b >= 0 && b != kQuote; b = files.ReadByte(file)) {
    if (b != 0) field.push_back(static_cast<char>(b));
  }
  SkipBlanks(files, file);
  const int next = files.PeekByte(file);
  if (next == kComma) {
    files.ReadByte(file);
  } else if (next == kCarriageReturn) {
    ConsumeLineEnd(files, file);
  }
  return field;
}

std::string ReadUnquoted(Files& files, FileId file) {
  std::string field;
  bool afterDroppedLineFeed = false;
  for (int b = files.PeekByte(file); b >= 0; b = files.PeekByte(file)) {
    if (b == kComma) {
      files.ReadByte(file);
      break;
    }
    if (b == kCarriageReturn && !afterDroppedLineFeed) {
      ConsumeLineEnd(files, file);
      break;
    }
    files.ReadByte(file);
    // A line feed alone does not end a field: it is dropped, and so is a
    // carriage return right after it.
    afterDroppedLineFeed = b == kLineFeed;
    if (b == kLineFeed || b == kCarriageReturn || b == 0) continue;
    field.push_back(static_cast<char>(b));
  }
  size_t start = 0;
  while (start < field.size() && (field[start] == kBlank || field[start] == kTab)) ++start;
  size_t end = field.size();
  while (end > start && field[end - 1] == kBlank) --end;
  return field.substr(start, end - start);
}

// Skips the blanks before a field; false when the file ends there.
bool FieldBegins(Files& files, FileId file) {
  SkipBlanks(files, file);
  return files.PeekByte(file) >= 0;
}

}  // namespace

std::string ReadField(Files& files, FileId file) {
  if (!FieldBegins(files, file)) {
    files.Fail(kReadPastEnd);
    return {};
  }
  return files.PeekByte(file) == kQuote ? ReadQuoted(files, file) : ReadUnquoted(files, file);
}

bool HasMoreFields(Files& files, FileId file) { return !files.AtEnd(file); }

EntryRead ReadEntry(Files& files, FileId file, WordEntry& entry) {
  if (!FieldBegins(files, file)) return EntryRead::EndsInsideEntry;
  entry.english = ReadField(files, file);
  if (!FieldBegins(files, file)) return EntryRead::EndsInsideEntry;
  entry.russian = ReadField(files, file);
  return EntryRead::Complete;
}

bool WouldOpenQuotedField(std::string_view expression, char next) {
  return next == kQuote && expression.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace zel
