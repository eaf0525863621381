// The choices a user makes for an import, whatever the input's format.
#pragma once

#include <string>

#include "stress/stress_marks.h"
#include "zellist/pairs/delimited_line.h"
#include "zellist/pairs/expression_text.h"

namespace zel::zellist {

enum class ColumnOrder { EnglishFirst, RussianFirst };

// Whether the first row of delimited text names its columns.
enum class HeaderRow { Recognised, Present, Absent };

// One column of --fields: a number from 1, or else a name.
struct FieldSpec {
  int number = 0;
  std::string name;
};

// --fields ENGLISH,RUSSIAN.
struct FieldsOption {
  bool given = false;
  FieldSpec english;
  FieldSpec russian;
};

struct ImportOptions {
  Separator separator = Separator::Auto;
  LatinLetters latin = LatinLetters::Refused;
  ColumnOrder order = ColumnOrder::EnglishFirst;
  HeaderRow header = HeaderRow::Recognised;
  FieldsOption fields;
  bool strict = false;             // refuse typography instead of changing it
  bool commaAlternatives = false;  // a comma becomes the trainer's ";" between answers
  bool noLimit = false;            // take more than the 200 pairs of a list
  bool keepStress = true;          // stress marks go to the list's marks file
  stress::Notations stressNotations;  // read besides U+0301
  bool skipRefused = false;        // leave out a row that cannot be a pair, and go on
  bool firstLine = false;          // take a field's text up to its first line break
  // Plain lines of text are taken from their bytes directly; tests turn it
  // off to compare with the whole way, which gives the same pairs.
  bool plainRows = true;
};

}  // namespace zel::zellist
