// Which two fields of a row are the English and the Russian expression, and
// whether the first row of a table names its columns: pure decisions, made
// from the user's --fields, the column names and what the rows hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zellist/pairs/import_options.h"

namespace zel::zellist {

// "Front,Back" or "2,1": English first. Nothing, with `error` set, for a
// value that names no two columns.
std::optional<FieldsOption> ParseFieldsOption(std::string_view value, std::string& error);

// Field numbers from 0; -1 where no field was chosen.
struct FieldChoice {
  int english = -1;
  int russian = -1;
  bool Made() const { return english >= 0 && russian >= 0; }
};

// What the rows of one kind hold in each field, for the default choice.
struct FieldContents {
  std::vector<bool> cyrillic;  // some row holds a Cyrillic letter there
  std::vector<bool> text;      // some row holds text there
  void Note(size_t field, bool holdsCyrillic, bool holdsText);
};

// The fields named by --fields among `names` (a number needs no name), or
// by default the first field that holds Cyrillic letters as the Russian one
// and the first other field that holds text (without Cyrillic letters, if
// there is such a field) as the English one. `problem`
// says why no choice could be made.
FieldChoice ChooseFields(const FieldsOption& fields, const std::vector<std::string>& names,
                         const FieldContents& contents, std::string& problem);

bool HoldsCyrillic(std::u32string_view text);

// Whether `first` names the columns of a table whose next row is `second`
// (nullptr when there is none): all its cells are usual column names, or it
// holds no Cyrillic letter while the next row does.
bool LooksLikeHeader(const std::vector<std::u32string>& first,
                     const std::vector<std::u32string_view>* second, bool cyrillicDecides);

}  // namespace zel::zellist
