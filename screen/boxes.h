// Boxes of box-drawing characters around texts, in text rows and columns,
// drawn in the current colours.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace zel {

// The CP437 codes of the double-line box characters.
namespace double_line {
inline constexpr uint8_t kTopLeft = 201;
inline constexpr uint8_t kTopRight = 187;
inline constexpr uint8_t kBottomLeft = 200;
inline constexpr uint8_t kBottomRight = 188;
inline constexpr uint8_t kHorizontal = 205;
inline constexpr uint8_t kVertical = 186;
inline constexpr uint8_t kLeftJunction = 204;
inline constexpr uint8_t kRightJunction = 185;
}  // namespace double_line

// A double-line box around a text of `length` characters on `row`: rows
// row - 1 to row + 1, columns column to column + length + 7; the text
// itself starts at column + 4.
void DrawDoubleBox(Screen& screen, int row, int column, int length);

// A single-line box of inner width `width` around `row`: columns column to
// column + width + 1.
void DrawSingleBox(Screen& screen, int row, int column, int width);

// Two double boxes from the same column, the lower one's top edge drawn over
// the upper one's bottom edge on `sharedRow`: opens that row into one
// outline, the shorter box's side meeting the edge the longer one keeps.
void JoinStackedDoubleBoxes(Screen& screen, int sharedRow, int column, int upperLength,
                            int lowerLength);

}  // namespace zel
