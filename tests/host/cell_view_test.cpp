// The screen model as the terminal shows it: text cells with their colours,
// glyphs as their letters, framed panels as box frames.
#include "host/terminal/cell_view.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// An 8 x 12 image whose top row is set in all four planes (colour 15).
GlyphImage Letter(char32_t letter) {
  GlyphImage glyph;
  glyph.bytes[0] = 8;
  glyph.bytes[2] = 12;
  for (int plane = 0; plane < 4; ++plane) glyph.bytes[4 + plane] = 0xFF;
  glyph.letter = letter;
  return glyph;
}

TEST(CellView, TextModeShowsCp437AsUnicodeInTheCellsColours) {
  Screen screen;
  screen.SetColors(15, 3);
  screen.ClearScreen();
  screen.PutChar(1, 1, 201);
  screen.SetColors(14, 1);
  screen.PrintAt(2, 5, "\xae" "a\x82" "\xaf");
  const std::vector<ViewCell> view = CellView(screen);
  EXPECT_EQ(ViewAt(view, 1, 1), (ViewCell{U'╔', 15, 3}));
  EXPECT_EQ(ViewAt(view, 1, 2), (ViewCell{U' ', 15, 3}));
  EXPECT_EQ(ViewAt(view, 2, 5), (ViewCell{U'«', 14, 1}));
  EXPECT_EQ(ViewAt(view, 2, 7), (ViewCell{U'é', 14, 1}));
  EXPECT_EQ(ViewAt(view, 2, 8), (ViewCell{U'»', 14, 1}));
}

TEST(CellView, GlyphShowsAsItsLetterUntilPlacedAgain) {
  Screen screen;
  screen.SetScreenMode(GraphicsMode);
  screen.SetColors(15, 1);
  screen.PrintAt(13, 39, "a");
  const GlyphImage zhe = Letter(U'Ж');
  screen.PlaceGlyph(312, 169, zhe);  // the glyph origin of row 13, column 40
  std::vector<ViewCell> view = CellView(screen);
  EXPECT_EQ(ViewAt(view, 13, 39), (ViewCell{U'a', 15, 1}));
  EXPECT_EQ(ViewAt(view, 13, 40), (ViewCell{U'Ж', 15, 1}));
  screen.PlaceGlyph(312, 169, zhe);
  view = CellView(screen);
  EXPECT_EQ(ViewAt(view, 13, 40).ch, U' ');
}

TEST(CellView, FramedPanelIsABoxFrameThatLeavesTextAndGlyphsStanding) {
  Screen screen;
  screen.SetScreenMode(GraphicsMode);
  screen.SetColors(15, 1);
  DrawFramedPanel(screen, 15, 30, 615, 223);  // rows 3-16, columns 2-77
  screen.PrintAt(3, 30, "Title");
  screen.PlaceGlyph(8 * 49, 14 * 2 + 1, Letter(U'Я'));  // row 3, column 50
  const std::vector<ViewCell> view = CellView(screen);
  EXPECT_EQ(ViewAt(view, 3, 2), (ViewCell{U'╔', 7, 1}));
  EXPECT_EQ(ViewAt(view, 3, 77).ch, U'╗');
  EXPECT_EQ(ViewAt(view, 16, 2).ch, U'╚');
  EXPECT_EQ(ViewAt(view, 16, 77).ch, U'╝');
  EXPECT_EQ(ViewAt(view, 3, 3).ch, U'═');
  EXPECT_EQ(ViewAt(view, 16, 40).ch, U'═');
  EXPECT_EQ(ViewAt(view, 9, 2).ch, U'║');
  EXPECT_EQ(ViewAt(view, 9, 77).ch, U'║');
  EXPECT_EQ(ViewAt(view, 9, 40).ch, U' ');
  EXPECT_EQ(ViewAt(view, 2, 40).ch, U' ');
  EXPECT_EQ(ViewAt(view, 3, 30), (ViewCell{U'T', 15, 1}));
  EXPECT_EQ(ViewAt(view, 3, 50).ch, U'Я');
}

}  // namespace
}  // namespace zel
