/*
 * Turns coloured lengths in half cells into block characters on the screen. Both bar functions
 * pass their segments to one shared loop, which first moves the boundaries to cell edges and then
 * calls back once for each cell. The callback works out the position, sets the colour and prints.
 * The foreground colour found on entry is put back at the end.
 */
#include "trainer/review/bar_chart.h"

#include <algorithm>
#include <string>

namespace zel {
namespace {

constexpr uint8_t kFullBlock = 219;
constexpr uint8_t kLowerHalf = 220;
constexpr uint8_t kLeftHalf = 221;

// Every segment but the last ends on a cell edge: an odd length gives its
// last half to the next segment (or takes one from it when it has none).
std::vector<BarSegment> AlignToCells(std::vector<BarSegment> segments) {
  std::vector<BarSegment> kept;
  for (const BarSegment& s : segments) {
    if (s.halves > 0) kept.push_back(s);
  }
  for (size_t i = 0; i + 1 < kept.size(); ++i) {
    // Lengths 3 and 4 become 2 and 5, so the sum stays 7. A single half before another segment
    // drops to 0 and draws no cell.
    if (kept[i].halves % 2 == 0) continue;
    --kept[i].halves;
    ++kept[i + 1].halves;
  }
  return kept;
}

template <typename Put>
void DrawSegments(const std::vector<BarSegment>& segments, uint8_t half, Put put) {
  int cell = 0;
  for (const BarSegment& s : AlignToCells(segments)) {
    for (int h = 0; h < s.halves; h += 2)
      put(cell++, h + 1 < s.halves ? kFullBlock : half, s.colour);
  }
}

}  // namespace

int HalvesFor(int value, int full, int maxHalves) {
  if (value <= 0 || full <= 0) return 0;
  // Rounds up, with the product in long long so that it cannot overflow an int: value 3 of 7 on 12
  // halves gives (36 + 6) / 7 = 6.
  const int halves =
      static_cast<int>((static_cast<long long>(value) * maxHalves + full - 1) / full);
  return std::max(halves, 1);
}

void DrawVerticalBar(Screen& screen, int bottomRow, int column, int width,
                     std::vector<BarSegment> segments) {
  const int before = screen.Foreground();
  DrawSegments(segments, kLowerHalf, [&](int cell, uint8_t ch, int colour) {
    // Rows count from 1, so cells rising above the top are dropped.
    if (bottomRow - cell < 1) return;
    screen.SetForeground(colour);
    screen.PrintAt(bottomRow - cell, column,
                   std::string(static_cast<size_t>(width), static_cast<char>(ch)));
  });
  screen.SetForeground(before);
}

void DrawHorizontalBar(Screen& screen, int row, int column, std::vector<BarSegment> segments) {
  const int before = screen.Foreground();
  DrawSegments(segments, kLeftHalf, [&](int cell, uint8_t ch, int colour) {
    if (column + cell > kColumns) return;
    screen.SetForeground(colour);
    screen.PrintAt(row, column + cell, std::string(1, static_cast<char>(ch)));
  });
  screen.SetForeground(before);
}

}  // namespace zel
