// Bars drawn with the PC character set's block characters, so that they
// show the same through the cells of a terminal and as pixels in a window:
// vertical bars grow by half cells (▄, █) from a bottom row upwards,
// horizontal bars by half cells (▌, █) from a left column rightwards. A bar
// is made of segments of different colours; a segment boundary inside a
// cell is moved to the cell's edge, since a cell has one colour.
#pragma once

#include <vector>

#include "screen/screen.h"

namespace zel {

struct BarSegment {
  int halves;  // length in half cells
  int colour;
};

// Half cells for `value` on a scale where `full` is `maxHalves` long: at
// least one half for any value above 0.
int HalvesFor(int value, int full, int maxHalves);

// Segments first to last from the bottom (vertical) or the left
// (horizontal), each `width` cells wide (vertical) and drawn in its colour.
void DrawVerticalBar(Screen& screen, int bottomRow, int column, int width,
                     std::vector<BarSegment> segments);
void DrawHorizontalBar(Screen& screen, int row, int column, std::vector<BarSegment> segments);

}  // namespace zel
