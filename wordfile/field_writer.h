// Writing one expression as a field of a word list so that the field reader
// gives back the same bytes. Most expressions are written as they are; one
// that the reader would split or trim is written in the quoted form.
#pragma once

#include <string>
#include <string_view>

namespace zel {

// Whether `expression` can be written so that ReadField reads back exactly
// these bytes. It cannot when it holds a byte 0 (the reader drops them), or
// when it needs the quoted form (a comma, a line end, blanks at an end) and
// holds a double quote as well, which would end that form early.
bool FieldReadsBack(std::string_view expression);

// Appends `expression` as one field, without the comma that ends it:
//   - as it is, when the reader takes it back unchanged (the usual case);
//   - between double quotes, when it holds a comma, a carriage return or a
//     line feed, begins with a blank or a tab or ends with a blank;
//   - after a tab, when its only trouble is a leading double quote (the
//     reader drops a leading tab of an unquoted field, and the quote then
//     stays an ordinary character).
// An expression that cannot read back is still written as exactly one
// field: quoted without its double quotes when it holds a comma or a line
// end, otherwise as it is, so that the blanks at its ends are lost but no
// later field moves.
void AppendField(std::string& bytes, std::string_view expression);

}  // namespace zel
