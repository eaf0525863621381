// The confirmation screen, in text rows and columns of the graphics screen.
// The English box takes rows 7 to 9 and the Russian box rows 9 to 11, both
// from column 31; row 9 is then joined so that they make one outline.
#include "trainer/wordlists/pair_confirmation.h"

#include <algorithm>

#include "trainer/cyrillic/russian_text.h"

namespace zel {
namespace {

constexpr uint8_t kDoubleTopLeft = 201;
constexpr uint8_t kDoubleTopRight = 187;
constexpr uint8_t kDoubleBottomLeft = 200;
constexpr uint8_t kDoubleBottomRight = 188;
constexpr uint8_t kDoubleVertical = 186;
constexpr uint8_t kDoubleHorizontal = 205;

// A double-line box for an expression of `length` characters, from row
// `top` to top + 2, from column 31 to 31 + length + 7.
void DrawExpressionBox(Screen& s, int top, int length) {
  const int left = 31;
  const int right = left + length + 7;
  for (int column = left + 1; column < right; ++column) {
    s.PutChar(top, column, kDoubleHorizontal);
    s.PutChar(top + 2, column, kDoubleHorizontal);
  }
  s.PutChar(top, left, kDoubleTopLeft);
  s.PutChar(top, right, kDoubleTopRight);
  s.PutChar(top + 2, left, kDoubleBottomLeft);
  s.PutChar(top + 2, right, kDoubleBottomRight);
  s.PutChar(top + 1, left, kDoubleVertical);
  s.PutChar(top + 1, right, kDoubleVertical);
}

}  // namespace

void DrawPairConfirmation(Screen& s, const GlyphStore& glyphs, const std::string& english,
                          const std::string& russian) {
  const int englishLength = static_cast<int>(english.size());
  const int russianLength = static_cast<int>(russian.size());
  s.SetColors(11, 1);
  s.ClearScreen();
  DrawFramedPanel(s, 15, 40, 615, 250);

  DrawExpressionBox(s, 7, englishLength);
  s.SetColors(15, 1);
  s.PrintAt(8, 35, english);
  TextPen pen = TextPen::At(10, 35);
  DrawRussianText(s, glyphs, russian, pen);
  s.SetColors(11, 1);
  DrawExpressionBox(s, 9, russianLength);
  s.PutChar(9, 31, kDoubleVertical);
  // Inside the shorter box row 9 is open; where the shorter box ends, the
  // outline turns along the longer one.
  const int shorter = std::min(englishLength, russianLength);
  for (int column = 32; column <= 31 + shorter + 6; ++column) s.PutChar(9, column, ' ');
  const uint8_t turn = englishLength > russianLength   ? kDoubleTopLeft
                       : englishLength < russianLength ? kDoubleBottomLeft
                                                       : kDoubleVertical;
  s.PutChar(9, 31 + shorter + 7, turn);

  s.SetColors(11, 1);
  s.PrintAt(14, 33, "O.K. to save?   ");
  for (int column = 32; column <= 46; ++column) {
    s.PutChar(13, column, 196);
    s.PutChar(15, column, 196);
  }
  s.PutChar(13, 31, 218);
  s.PutChar(13, 47, 191);
  s.PutChar(15, 31, 192);
  s.PutChar(15, 47, 217);
  s.PutChar(14, 31, 179);
  s.PutChar(14, 47, 179);
  s.SetForeground(7);
  s.PrintAt(24, 22, "Press <Enter> for yes or <N> for no.");
  s.SetColors(15, 1);
}

}  // namespace zel
