// The field writer: the one place that decides how an expression is spelled
// in a list file. It mirrors the reader's rules: an unquoted field ends at a
// comma or a carriage return, drops line feeds, and loses blanks and tabs at
// its start and blanks at its end; a quoted field keeps everything up to the
// next double quote.
#include "wordfile/field_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zel {
namespace {

constexpr char kQuote = '"';

// A comma, a carriage return or a line feed. A plain loop: find_first_of
// searches the text once for each byte of it, which zellist's import of a
// long file feels.
bool HoldsSplitter(std::string_view text) {
  for (const char c : text) {
    if (c == ',' || c == '\r' || c == '\n') return true;
  }
  return false;
}

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Blanks or tabs at the start, or blanks at the end, that an unquoted field
// would lose.
bool HasTrimmedEnds(std::string_view text) {
  if (text.empty()) return false;
  return text.front() == ' ' || text.front() == '\t' || text.back() == ' ';
}

// What the reader would take as the start of a quoted field: a double quote
// as the first byte after blanks.
bool OpensQuotedField(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  return first != std::string_view::npos && text[first] == kQuote;
}

}  // namespace

bool FieldReadsBack(std::string_view expression) {
  if (HoldsNul(expression)) return false;
  const bool needsQuotes = HoldsSplitter(expression) || HasTrimmedEnds(expression);
  return !needsQuotes || expression.find(kQuote) == std::string_view::npos;
}

void AppendField(std::string& bytes, std::string_view expression) {
  // One look at each byte, through a table: every pair of a large import
  // is written here.
  enum : uint8_t { kSplitter = 1, kHoldsQuote = 2 };
  static constexpr auto kKinds = [] {
    std::array<uint8_t, 256> kinds{};
    kinds[','] = kinds['\r'] = kinds['\n'] = kSplitter;
    kinds[kQuote] = kHoldsQuote;
    return kinds;
  }();
  uint8_t kinds = 0;
  for (const char c : expression) kinds |= kKinds[static_cast<uint8_t>(c)];
  const bool splitter = (kinds & kSplitter) != 0;
  const bool holdsQuote = (kinds & kHoldsQuote) != 0;
  const bool needsQuotes = splitter || HasTrimmedEnds(expression);
  if (needsQuotes && !holdsQuote) {
    bytes.push_back(kQuote);
    bytes.append(expression);
    bytes.push_back(kQuote);
  } else if (splitter) {
    // Cannot read back: keep it one field at least.
    bytes.push_back(kQuote);
    std::remove_copy(expression.begin(), expression.end(), std::back_inserter(bytes), kQuote);
    bytes.push_back(kQuote);
  } else {
    if (holdsQuote && OpensQuotedField(expression)) bytes.push_back('\t');
    bytes.append(expression);
  }
}

}  // namespace zel
