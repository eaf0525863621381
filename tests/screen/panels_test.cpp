// The panel routines, cell for cell and pixel for pixel.
#include <gtest/gtest.h>

#include "screen/screen.h"

namespace zel {
namespace {

TEST(TextPanel, FillsBordersAndShadowsRows5To18Columns12To68) {
  Screen s;
  s.SetColors(15, 3);
  s.ClearScreen();
  DrawTextPanel(s, 5, 18, 12, 68);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = s.CellAt(row, column);
      const bool inPanel = row >= 5 && row <= 18 && column >= 12 && column <= 68;
      const bool shadow = (row >= 6 && row <= 19 && (column == 69 || column == 70)) ||
                          (row == 19 && column >= 14 && column <= 69);
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      if (inPanel) {
        EXPECT_EQ(cell.background, 1);
        EXPECT_EQ(cell.foreground, 15);
        uint8_t expected = ' ';
        if (row == 5 || row == 18) expected = 205;
        if (column == 12 || column == 68) expected = 186;
        if (row == 5 && column == 12) expected = 201;
        if (row == 5 && column == 68) expected = 187;
        if (row == 18 && column == 12) expected = 200;
        if (row == 18 && column == 68) expected = 188;
        EXPECT_EQ(cell.ch, expected);
      } else if (shadow) {
        EXPECT_EQ(cell.background, 0);
        EXPECT_EQ(cell.ch, ' ');
      } else {
        EXPECT_EQ(cell.background, 3);
      }
    }
  }
  EXPECT_EQ(s.Foreground(), 15);
  EXPECT_EQ(s.Background(), 1);
}

TEST(FramedPanel, DrawsRaisedOuterEdgeAndSunkenInnerBevel) {
  Screen s;
  s.SetScreenMode(GraphicsMode);
  s.SetColors(15, 1);
  DrawFramedPanel(s, 15, 30, 615, 223);
  const int x = 300;  // a column through the top and bottom edges
  // Top: the light outer edge, the band, then the dark inner bevel rows.
  EXPECT_EQ(s.PixelAt(x, 30), 7);
  for (int y = 31; y <= 37; ++y) EXPECT_EQ(s.PixelAt(x, y), 1) << y;
  for (int y = 38; y <= 40; ++y) EXPECT_EQ(s.PixelAt(x, y), 2) << y;
  EXPECT_EQ(s.PixelAt(x, 41), 0);
  // Bottom: the light inner bevel rows, the band, the dark outer edge.
  for (int y = 213; y <= 215; ++y) EXPECT_EQ(s.PixelAt(x, y), 7) << y;
  EXPECT_EQ(s.PixelAt(x, 212), 0);
  for (int y = 216; y <= 222; ++y) EXPECT_EQ(s.PixelAt(x, y), 1) << y;
  EXPECT_EQ(s.PixelAt(x, 223), 2);
  // Left edge light outside, dark bevel inside; right edge the other way.
  EXPECT_EQ(s.PixelAt(15, 100), 7);
  for (int px = 23; px <= 25; ++px) EXPECT_EQ(s.PixelAt(px, 100), 2);
  EXPECT_EQ(s.PixelAt(615, 100), 2);
  for (int px = 605; px <= 607; ++px) EXPECT_EQ(s.PixelAt(px, 100), 7);
  // Colour 2 shows as black from now on; the rest keeps the standard colours.
  EXPECT_EQ(s.DisplayedColour(2), 0);
  EXPECT_EQ(s.DisplayedColour(0), 1);
  EXPECT_EQ(s.DisplayedColour(7), 7);
}

GlyphImage Square() {
  GlyphImage g;
  g.bytes[0] = 16;
  g.bytes[2] = 13;
  for (int row = 0; row < 13; ++row) {
    for (int plane = 0; plane < 4; ++plane) g.bytes[4 + (row * 4 + plane) * 2] = 0xFF;
  }
  g.letter = U'Ж';
  return g;
}

TEST(Glyphs, BlankPrintedOverGlyphAndGlyphPlacedTwiceBothClearIt) {
  Screen s;
  s.SetScreenMode(GraphicsMode);
  const GlyphImage g = Square();
  s.PlaceGlyph(312, 169, g);
  EXPECT_EQ(s.PixelAt(312, 169), 15);
  ASSERT_EQ(s.GlyphMarks().size(), 1u);
  EXPECT_EQ(s.GlyphMarks()[0].Row(), 13);
  EXPECT_EQ(s.GlyphMarks()[0].Column(), 40);
  s.PlaceGlyph(312, 169, g);
  EXPECT_EQ(s.PixelAt(312, 169), 0);
  EXPECT_TRUE(s.GlyphMarks().empty());

  s.PlaceGlyph(312, 169, g);
  s.PrintAt(13, 40, " ");
  for (int y = 168; y < 182; ++y) {
    for (int x = 312; x < 320; ++x) EXPECT_EQ(s.PixelAt(x, y), 0) << x << "," << y;
  }
  EXPECT_TRUE(s.GlyphMarks().empty());
}

TEST(Glyphs, NeverLoadedImageDrawsNothing) {
  Screen s;
  s.SetScreenMode(GraphicsMode);
  s.PlaceGlyph(100, 100, GlyphImage{});
  for (uint8_t p : s.Pixels()) ASSERT_EQ(p, 0);
  EXPECT_TRUE(s.GlyphMarks().empty());
}

TEST(Printing, GraphicsCharactersUseForegroundAndColourZeroAround) {
  Screen s;
  s.SetScreenMode(GraphicsMode);
  s.SetColors(11, 1);
  s.DrawFilledBox(0, 0, 639, 349, 1);
  s.PrintAt(1, 1, "_");
  // The underscore's pixels are the foreground; the rest of the cell is 0.
  int lit = 0;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) {
      const uint8_t p = s.PixelAt(x, y);
      EXPECT_TRUE(p == 11 || p == 0);
      lit += p == 11;
    }
  }
  EXPECT_GT(lit, 0);
  EXPECT_EQ(s.PixelAt(8, 0), 1);  // the next cell is untouched
  EXPECT_EQ(s.CellAt(1, 1).ch, '_');
}

TEST(Printing, LineEndsAndTheEightiethColumn) {
  Screen s;
  s.PrintAt(2, 1, std::string(80, 'x'));
  EXPECT_EQ(s.CursorRow(), 2);  // the wrap waits for the next character
  s.PrintLine();
  EXPECT_EQ(s.CursorRow(), 3);
  EXPECT_EQ(s.CursorColumn(), 1);
  s.PrintLineAt(25, 1, "bottom");
  EXPECT_EQ(s.TextAt(24, 1, 6), "bottom");  // a line end on row 25 scrolls
}

TEST(TextWindow, LineEndOnItsBottomRowScrollsOnlyTheWindow) {
  Screen s;
  s.PrintAt(1, 1, "top");
  s.SetTextWindow(3, 23);
  s.PrintLineAt(23, 1, "last");
  EXPECT_EQ(s.TextAt(22, 1, 4), "last");
  EXPECT_EQ(s.TextAt(1, 1, 3), "top");
  EXPECT_EQ(s.CursorRow(), 23);
}

}  // namespace
}  // namespace zel
