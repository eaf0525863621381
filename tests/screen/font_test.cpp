// The 8 x 14 font as the screens show it: each box-drawing character drawn
// with the strokes the PC character set gives it (single, double or none on
// each side), in the text mode picture and on the graphics screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screen/render.h"
#include "screen/screen.h"

namespace zel {
namespace {

// The strokes that leave a cell on each side: 0 none, 1 single, 2 double.
struct Arms {
  int up, down, left, right;
  bool operator==(const Arms&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Arms& a) {
  return out << "up " << a.up << " down " << a.down << " left " << a.left << " right " << a.right;
}

struct BoxCase {
  int byte;
  Arms arms;
};

// Every box-drawing character of code page 437, 179 to 218.
const BoxCase kBoxes[] = {
    {179, {1, 1, 0, 0}}, {180, {1, 1, 1, 0}}, {181, {1, 1, 2, 0}}, {182, {2, 2, 1, 0}},
    {183, {0, 2, 1, 0}}, {184, {0, 1, 2, 0}}, {185, {2, 2, 2, 0}}, {186, {2, 2, 0, 0}},
    {187, {0, 2, 2, 0}}, {188, {2, 0, 2, 0}}, {189, {2, 0, 1, 0}}, {190, {1, 0, 2, 0}},
    {191, {0, 1, 1, 0}}, {192, {1, 0, 0, 1}}, {193, {1, 0, 1, 1}}, {194, {0, 1, 1, 1}},
    {195, {1, 1, 0, 1}}, {196, {0, 0, 1, 1}}, {197, {1, 1, 1, 1}}, {198, {1, 1, 0, 2}},
    {199, {2, 2, 0, 1}}, {200, {2, 0, 0, 2}}, {201, {0, 2, 0, 2}}, {202, {2, 0, 2, 2}},
    {203, {0, 2, 2, 2}}, {204, {2, 2, 0, 2}}, {205, {0, 0, 2, 2}}, {206, {2, 2, 2, 2}},
    {207, {1, 0, 2, 2}}, {208, {2, 0, 1, 1}}, {209, {0, 1, 2, 2}}, {210, {0, 2, 1, 1}},
    {211, {2, 0, 0, 1}}, {212, {1, 0, 0, 2}}, {213, {0, 1, 0, 2}}, {214, {0, 2, 0, 1}},
    {215, {2, 2, 1, 1}}, {216, {1, 1, 2, 2}}, {217, {1, 0, 1, 0}}, {218, {0, 1, 0, 1}},
};

// The cell's pixels, on (foreground) or off, as the screen shows them.
using CellPixels = std::vector<std::vector<bool>>;

CellPixels DrawnCell(ScreenMode mode, uint8_t byte) {
  Screen s;
  s.SetScreenMode(mode);
  s.SetColors(15, 1);
  s.ClearScreen();
  s.MoveCursor(5, 10);
  s.PrintText(std::string(1, static_cast<char>(byte)));
  const int x0 = 9 * kCellWidthPx;
  const int y0 = 4 * kCellHeightPx;
  CellPixels cell(kCellHeightPx, std::vector<bool>(kCellWidthPx));
  if (mode == TextMode) {
    const std::vector<uint32_t> rgb = RenderRgb(s, false);
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
      for (int dx = 0; dx < kCellWidthPx; ++dx) {
        cell[dy][dx] = rgb[static_cast<size_t>((y0 + dy) * kWidthPx + x0 + dx)] == PcColourRgb(15);
      }
    }
  } else {
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
      for (int dx = 0; dx < kCellWidthPx; ++dx) cell[dy][dx] = s.PixelAt(x0 + dx, y0 + dy) == 15;
    }
  }
  return cell;
}

// Runs of lit pixels along one edge of the cell: how many strokes cross it.
int Runs(const std::vector<bool>& edge) {
  int runs = 0;
  for (size_t i = 0; i < edge.size(); ++i) {
    if (edge[i] && (i == 0 || !edge[i - 1])) ++runs;
  }
  return runs;
}

Arms ArmsOf(const CellPixels& cell) {
  std::vector<bool> left, right;
  for (const auto& row : cell) {
    left.push_back(row.front());
    right.push_back(row.back());
  }
  return {Runs(cell.front()), Runs(cell.back()), Runs(left), Runs(right)};
}

TEST(Font, BoxDrawingCharactersHaveTheirSingleAndDoubleStrokes) {
  for (ScreenMode mode : {TextMode, GraphicsMode}) {
    for (const BoxCase& box : kBoxes) {
      EXPECT_EQ(ArmsOf(DrawnCell(mode, static_cast<uint8_t>(box.byte))), box.arms)
          << "byte " << box.byte << (mode == TextMode ? " in the text mode" : " in the graphics mode");
    }
  }
}

// The double horizontal line is two strokes with a gap between them all the
// way across, not one thick bar; the single line is one.
TEST(Font, DoubleHorizontalLineIsTwoStrokesWithAGap) {
  auto litRows = [](const CellPixels& cell) {
    std::vector<int> rows;
    for (int dy = 0; dy < kCellHeightPx; ++dy) {
      bool full = true;
      for (bool on : cell[dy]) full = full && on;
      if (full) rows.push_back(dy);
    }
    return rows;
  };
  const std::vector<int> doubled = litRows(DrawnCell(TextMode, 205));
  ASSERT_EQ(doubled.size(), 2u);
  EXPECT_GE(doubled[1] - doubled[0], 2);
  EXPECT_EQ(litRows(DrawnCell(TextMode, 196)).size(), 1u);
}

// Every byte but the blanks (0, 32 and 255) draws something.
TEST(Font, EveryVisibleByteHasAGlyph) {
  for (int byte = 1; byte < 255; ++byte) {
    if (byte == ' ') continue;
    bool any = false;
    for (const auto& row : DrawnCell(TextMode, static_cast<uint8_t>(byte))) {
      for (bool on : row) any = any || on;
    }
    EXPECT_TRUE(any) << "byte " << byte;
  }
}

}  // namespace
}  // namespace zel
