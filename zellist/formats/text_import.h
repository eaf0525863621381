// Importing delimited text (spreadsheet, Quizlet and Anki text exports):
// Anki's "#name:value" lines at the top, a header row recognised or named,
// two columns chosen of any number, the rest ignored.
#pragma once

#include <string>

#include "zellist/formats/line_reader.h"
#include "zellist/pairs/pair_builder.h"

namespace zel::zellist {

// Hands every row of `lines` to `builder`. Returns why the import cannot go
// on at all (a --fields name the header does not have), or empty.
std::string ImportDelimitedText(LineReader& lines, const ImportOptions& options, PairBuilder& builder);

// The column names of the text's header row (or Anki's "#columns:" line),
// empty when it has none, with the first data row's fields as examples.
struct TextColumns {
  std::vector<std::string> names;
  std::vector<std::string> examples;
};
TextColumns ReadTextColumns(LineReader& lines, const ImportOptions& options);

}  // namespace zel::zellist
