// Drawing stored Russian text byte by byte from a pen that names one cell
// both as text row and column and as pixel x and y. A letter stored as its
// Latin look-alike is printed as that character and noted as the Russian
// letter it is, for presenters that show the text with its language.
#include "trainer/cyrillic/russian_text.h"

#include "stress/stress_marks.h"
#include "trainer/cyrillic/stress_mark.h"

namespace zel {

void DrawRussianText(Screen& screen, const GlyphStore& glyphs, const RussianText& text,
                     TextPen& pen) {
  DrawRussianText(screen, glyphs, text, pen, {});
}

void DrawRussianText(Screen& screen, const GlyphStore& glyphs, const RussianText& text,
                     TextPen& pen, const std::vector<int>& stressed) {
  size_t nextMark = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<uint8_t>(c);
    if (IsGlyphCode(byte)) {
      screen.PlaceGlyph(pen.x, pen.y, GlyphFor(glyphs, byte));
    } else {
      screen.MoveCursor(pen.row, pen.column);
      screen.PrintText(std::string_view(&c, 1));
      if (const char32_t letter = CyrillicForLookAlike(byte)) {
        screen.MarkRussianLetter(pen.row, pen.column, letter);
      }
    }
    // A printed letter redraws its whole cell, so its mark comes after it.
    while (nextMark < stressed.size() && stressed[nextMark] < static_cast<int>(i)) ++nextMark;
    if (nextMark < stressed.size() && stressed[nextMark] == static_cast<int>(i) &&
        stress::IsVowelCode(c)) {
      DrawStressMark(screen, byte, pen.x, pen.y);
    }
    pen.x += kCellWidthPx;
    ++pen.column;
  }
}

}  // namespace zel
