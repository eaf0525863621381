// The confirmation screen, in text rows and columns of the graphics screen.
// The English box takes rows 7 to 9 and the Russian box rows 9 to 11, both
// from column 31; row 9 is then joined so that they make one outline.
#include "trainer/wordlists/pair_confirmation.h"

#include "screen/boxes.h"
#include "trainer/shell/shown_russian.h"

namespace zel {

void DrawPairConfirmation(Trainer& t, const std::string& english, const std::string& russian) {
  Screen& s = t.screen;
  const int englishLength = static_cast<int>(english.size());
  const int russianLength = static_cast<int>(russian.size());
  s.SetColors(11, 1);
  s.ClearScreen();
  DrawFramedPanel(s, 15, 40, 615, 250);

  DrawDoubleBox(s, 8, 31, englishLength);
  s.SetColors(15, 1);
  s.PrintAt(8, 35, english);
  TextPen pen = TextPen::At(10, 35);
  DrawPairRussian(t, t.fileName, {english, russian}, russian, pen);
  s.SetColors(11, 1);
  DrawDoubleBox(s, 10, 31, russianLength);
  JoinStackedDoubleBoxes(s, 9, 31, englishLength, russianLength);

  s.SetColors(11, 1);
  s.PrintAt(14, 33, "O.K. to save?   ");
  DrawSingleBox(s, 14, 31, 15);
  s.SetForeground(7);
  s.PrintAt(24, 22, "Press <Enter> for yes or <N> for no.");
  s.SetColors(15, 1);
}

}  // namespace zel
