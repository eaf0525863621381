/*
 * Box edges are put down one cell at a time with Screen::PutChar, so the cursor ends up beside the
 * last corner and the cells inside an outline keep what they held. Joining comes last, once both
 * boxes stand, because it overwrites part of their shared edge.
 */
#include "screen/boxes.h"

#include <algorithm>

namespace zel {
namespace {

void Run(Screen& screen, int row, int fromColumn, int count, uint8_t ch) {
  for (int i = 0; i < count; ++i) screen.PutChar(row, fromColumn + i, ch);
}

}  // namespace

void DrawDoubleBox(Screen& screen, int row, int column, int length) {
  using namespace double_line;
  // Three blanks separate the text from each side. With column 10 and length 5 the text fills 14
  // to 18 and the right side stands at 22.
  const int right = column + length + 7;
  screen.PutChar(row - 1, column, kTopLeft);
  Run(screen, row - 1, column + 1, length + 6, kHorizontal);
  screen.PutChar(row - 1, right, kTopRight);
  screen.PutChar(row, column, kVertical);
  screen.PutChar(row, right, kVertical);
  screen.PutChar(row + 1, column, kBottomLeft);
  Run(screen, row + 1, column + 1, length + 6, kHorizontal);
  screen.PutChar(row + 1, right, kBottomRight);
}

void DrawSingleBox(Screen& screen, int row, int column, int width) {
  const int right = column + width + 1;
  screen.PutChar(row - 1, column, 218);
  Run(screen, row - 1, column + 1, width, 196);
  screen.PutChar(row - 1, right, 191);
  screen.PutChar(row, column, 179);
  screen.PutChar(row, right, 179);
  screen.PutChar(row + 1, column, 192);
  Run(screen, row + 1, column + 1, width, 196);
  screen.PutChar(row + 1, right, 217);
}

void JoinStackedDoubleBoxes(Screen& screen, int sharedRow, int column, int upperLength,
                            int lowerLength) {
  using namespace double_line;
  const int shorter = std::min(upperLength, lowerLength);
  screen.PutChar(sharedRow, column, kVertical);
  Run(screen, sharedRow, column + 1, shorter + 6, ' ');
  // With column 5, upper length 10 and lower length 4, columns 6 to 15 are opened and the corner
  // at 16 turns the lower box's side into the upper edge that runs on to 22.
  const uint8_t meeting = upperLength > lowerLength   ? kTopLeft
                          : upperLength < lowerLength ? kBottomLeft
                                                      : kVertical;
  screen.PutChar(sharedRow, column + shorter + 7, meeting);
}

}  // namespace zel
