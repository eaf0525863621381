// Word lists as UTF-8 text of pairs, one a line: the text that export
// writes, the text that import reads (tab-, comma- or semicolon-separated),
// and the numbered lines that show prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "zellist/delimited_line.h"
#include "zellist/expression_text.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

enum class ColumnOrder { EnglishFirst, RussianFirst };

struct ImportOptions {
  Separator separator = Separator::Auto;
  LatinLetters latin = LatinLetters::Refused;
  ColumnOrder order = ColumnOrder::EnglishFirst;
};

// A line that cannot become a pair, numbered from 1.
struct Refusal {
  int line;
  std::string reason;
  bool operator==(const Refusal&) const = default;
};

struct ImportResult {
  WordList list;
  std::vector<Refusal> refusals;
};

// The pairs of `text`. A byte-order mark, Anki's header lines at the top
// ("#separator:tab", "#html:false", ...) and lines with nothing but blanks
// and separators are skipped; every other line is a pair or a refusal.
ImportResult ParsePairText(std::string_view text, const ImportOptions& options);

// One line for each entry: the two expressions, a tab between them, a line
// feed after.
std::string FormatPairText(const WordList& list, ColumnOrder order);

// Numbered lines with the English column padded, for reading.
std::string FormatShowText(const WordList& list);

}  // namespace zel::zellist
