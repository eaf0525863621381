// The text panel (a blue box with a double-line border and a black shadow,
// in text rows and columns) and the framed panel of the graphics screens (a
// bevelled band, in pixels). Both are drawn step by step in a fixed order,
// since later steps overwrite parts of earlier ones.
#include "screen/screen.h"

namespace zel {

void DrawTextPanel(Screen& screen, int top, int bottom, int left, int right) {
  screen.SetColors(15, 1);
  for (int row = top; row <= bottom; ++row) {
    screen.MoveCursor(row, left);
    screen.PrintBlanks(right - left);
  }
  screen.SetBackground(0);
  for (int row = top + 1; row <= bottom + 1; ++row) {
    screen.PutChar(row, right + 1, ' ');
    screen.PutChar(row, right + 2, ' ');
  }
  for (int column = left + 2; column <= right + 1; ++column) {
    screen.PutChar(bottom + 1, column, ' ');
  }
  screen.SetBackground(1);
  for (int column = left + 1; column <= right - 1; ++column) {
    screen.PutChar(top, column, 205);
    screen.PutChar(bottom, column, 205);
  }
  for (int row = top + 1; row <= bottom - 1; ++row) {
    screen.PutChar(row, left, 186);
    screen.PutChar(row, right, 186);
  }
  screen.PutChar(top, left, 201);
  screen.PutChar(top, right, 187);
  screen.PutChar(bottom, left, 200);
  screen.PutChar(bottom, right, 188);
}

void DrawFramedPanel(Screen& screen, int x1, int y1, int x2, int y2) {
  screen.SetPaletteColor(2, 0);
  screen.DrawFilledBox(x1, y1, x2, y2, 1);
  screen.DrawBox(x1, y1, x2, y2, 2);
  screen.DrawFilledBox(x1 + 10, y1 + 10, x2 - 10, y2 - 10, 0);
  screen.DrawLine(x1, y1, x2, y1, 7);
  screen.DrawLine(x1, y1, x1, y2, 7);
  for (int k : {8, 9, 10}) {
    screen.DrawLine(x1 + k, y1 + k, x2 - k, y1 + k, 2);
    screen.DrawLine(x1 + k, y2 - k, x2 - k, y2 - k, 7);
    screen.DrawLine(x1 + k, y1 + k, x1 + k, y2 - k, 2);
    screen.DrawLine(x2 - k, y1 + k, x2 - k, y2 - k, 7);
  }
  screen.AddFrameMark(FrameMark{x1, y1, x2, y2});
}

}  // namespace zel
