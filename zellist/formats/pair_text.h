// Word lists as UTF-8 text of pairs, one a line: the text that export
// writes, the text that import reads (tab-, comma- or semicolon-separated),
// and the numbered lines that show prints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stress/stress_table.h"
#include "wordfile/word_list.h"
#include "zellist/pairs/import_options.h"
#include "zellist/pairs/pair_builder.h"

namespace zel::zellist {

// The pairs of `text` read as delimited text (see text_import.h), with the
// report of the import; `problem` when it could not go on.
struct ImportResult {
  WordList list;
  std::vector<stress::StressPositions> marks;  // of each entry
  ImportReport report;
  std::string problem;
};
ImportResult ParsePairText(std::string_view text, const ImportOptions& options);

// One line for each entry: the two expressions, a tab between them, a line
// feed after; the Russian with U+0301 after each stressed vowel.
std::string FormatPairText(const WordList& list, ColumnOrder order,
                           const stress::StressTable& stress = {});
// The line of one entry, appended to `out`; `firstLine` for the text's
// first, which must not read as a header line.
void AppendPairLine(std::string& out, const WordEntry& entry, ColumnOrder order, bool firstLine,
                    const stress::StressPositions* stress = nullptr);

// Numbered lines with the English column padded, for reading, with the
// stress marks.
std::string FormatShowText(const WordList& list, const stress::StressTable& stress = {});

}  // namespace zel::zellist
