// Drawing stored Russian text on the graphics screen: printed characters for
// signs and look-alike letters, glyphs (by exclusive-or) for the rest.
#pragma once

#include <vector>

#include "letters/letter_codes.h"
#include "screen/screen.h"
#include "trainer/cyrillic/glyphs.h"

namespace zel {

// The position of the next byte; row/column and x/y name the same cell
// (x = 8 * (column - 1), y = 14 * (row - 1) + 1).
struct TextPen {
  int row;
  int column;
  int x;
  int y;
  static TextPen At(int row, int column) {
    return TextPen{row, column, 8 * (column - 1), 14 * (row - 1) + 1};
  }
};

void DrawRussianText(Screen& screen, const GlyphStore& glyphs, const RussianText& text,
                     TextPen& pen);
// The same, with an acute above each stressed vowel (`stressed`: byte
// positions in `text`, as a list's marks give them; see stress_mark.h).
void DrawRussianText(Screen& screen, const GlyphStore& glyphs, const RussianText& text,
                     TextPen& pen, const std::vector<int>& stressed);

}  // namespace zel
