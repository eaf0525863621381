// Drawing stored Russian text from a pen: printed characters and glyphs, the
// pen's advance, and drawing over text that is already there.
#include <gtest/gtest.h>

#include "host/terminal/cell_view.h"
#include "tests/cyrillic/glyph_screen.h"
#include "tests/support/session.h"
#include "trainer/cyrillic/russian_text.h"

namespace zel {
namespace {

using test::Bytes;
using test::CellPixels;
using test::CharacterPixels;
using test::GlyphPixels;
using test::LoadedGlyphs;

// Rows and columns count from 1 and a cell is 8 by 14 pixels: column 44 gives x = 43 * 8 = 344,
// row 5 gives y = 4 * 14 + 1 = 57, one pixel below the cell's top.
TEST(DrawRussianText, PenNamesOneCellInTextAndPixels) {
  const TextPen a = TextPen::At(5, 44);
  EXPECT_EQ(a.x, 344);
  EXPECT_EQ(a.y, 57);
  const TextPen b = TextPen::At(12, 31);
  EXPECT_EQ(b.x, 240);
  EXPECT_EQ(b.y, 155);
}

TEST(DrawRussianText, DomAtRow12Column31) {
  Screen screen = test::GraphicsScreen();
  TextPen pen = TextPen::At(12, 31);
  DrawRussianText(screen, LoadedGlyphs(), Bytes({133, 79, 77}), pen);
  // The call moves the caller's pen to the cell after the text: three codes take it from column 31
  // to 34 and from x 240 to 264, a glyph advancing it by 8 pixels just as a printed character
  // does.
  EXPECT_EQ(pen.row, 12);
  EXPECT_EQ(pen.column, 34);
  EXPECT_EQ(pen.x, 264);
  EXPECT_EQ(pen.y, 155);
  ASSERT_EQ(screen.GlyphMarks().size(), 1u);
  EXPECT_EQ(screen.GlyphMarks()[0].xPx, 240);
  EXPECT_EQ(screen.GlyphMarks()[0].yPx, 155);
  EXPECT_EQ(CellPixels(screen, 12, 31), GlyphPixels(133));
  // A glyph leaves only pixels and a mark, so the text grid has a space in its cell.
  EXPECT_EQ(test::TextAt(screen, 12, 31, 3), " OM");
  EXPECT_EQ(CellPixels(screen, 12, 32), CharacterPixels('O'));
  EXPECT_EQ(CellPixels(screen, 12, 33), CharacterPixels('M'));
}

TEST(DrawRussianText, EmptyTextDrawsNothingAndLeavesThePen) {
  Screen screen = test::GraphicsScreen();
  const std::vector<uint8_t> before = screen.Pixels();
  TextPen pen = TextPen::At(3, 7);
  DrawRussianText(screen, LoadedGlyphs(), "", pen);
  // Column and x must stay paired: column 7 is x = 6 * 8 = 48.
  EXPECT_EQ(pen.column, 7);
  EXPECT_EQ(pen.x, 48);
  EXPECT_EQ(screen.Pixels(), before);
}

// 174 and 175 are the quotation marks, printed; 127 is я, a glyph; 126 is
// the tilde.
TEST(DrawRussianText, QuotesArePrintedAndOnlyGlyphCodesAreGlyphs) {
  Screen screen = test::GraphicsScreen();
  TextPen pen = TextPen::At(2, 1);
  // The neighbours 126 and 127, and 173 and 174, lie on either side of the two borders between
  // printed and glyph codes, so a range check off by one at either end fails here.
  DrawRussianText(screen, LoadedGlyphs(), Bytes({174, 127, 175, 126, 173}), pen);
  EXPECT_EQ(CellPixels(screen, 2, 1), CharacterPixels(174));
  EXPECT_EQ(CellPixels(screen, 2, 2), GlyphPixels(127));
  EXPECT_EQ(CellPixels(screen, 2, 3), CharacterPixels(175));
  EXPECT_EQ(CellPixels(screen, 2, 4), CharacterPixels(126));
  EXPECT_EQ(CellPixels(screen, 2, 5), GlyphPixels(173));
  const std::vector<ViewCell> view = CellView(screen);
  std::u32string shown;
  for (int column = 1; column <= 5; ++column) shown.push_back(ViewAt(view, 2, column).ch);
  EXPECT_EQ(shown, U"«я»~Я");
}

// Glyphs are combined by exclusive-or, printed characters redraw their
// cell: the second drawing takes the glyphs away and keeps the rest.
TEST(DrawRussianText, DrawingTwiceKeepsCharactersAndRemovesGlyphs) {
  Screen screen = test::GraphicsScreen();
  const RussianText text = Bytes({134, 111, 148, 32, 75, 127});
  for (int times = 0; times < 2; ++times) {
    // Each pass needs a new pen, since drawing advances it: a reused one would start the second
    // pass at column 16, beside the first text instead of over it.
    TextPen pen = TextPen::At(8, 10);
    DrawRussianText(screen, LoadedGlyphs(), text, pen);
  }
  EXPECT_EQ(CellPixels(screen, 8, 10), CharacterPixels(' '));
  EXPECT_EQ(CellPixels(screen, 8, 11), CharacterPixels('o'));
  EXPECT_EQ(CellPixels(screen, 8, 12), CharacterPixels(' '));
  EXPECT_EQ(CellPixels(screen, 8, 14), CharacterPixels('K'));
  EXPECT_EQ(CellPixels(screen, 8, 15), CharacterPixels(' '));
  // The marks go with the pixels, so the cell view finds no letters there either.
  EXPECT_TRUE(screen.GlyphMarks().empty());
}

// Letters stored as Latin look-alikes are printed as those characters and
// noted as the Russian letters they are, until the cell is written again.
TEST(DrawRussianText, NotesLookAlikeLettersAsRussianUntilOverwritten) {
  Screen screen = test::GraphicsScreen();
  TextPen pen = TextPen::At(8, 10);
  DrawRussianText(screen, LoadedGlyphs(), Bytes({99, 97, 120, 97, 112, 32, 134, 33}), pen);
  const auto noted = [&] {
    std::u32string letters;
    for (const GlyphMark& mark : screen.RussianLetterMarks()) {
      if (mark.Row() == 8) letters += mark.letter;
    }
    return letters;
  };
  EXPECT_EQ(noted(), U"сахар");  // not the blank, the glyph д or the sign
  EXPECT_EQ(CellPixels(screen, 8, 10), CharacterPixels('c'));
  screen.PrintAt(8, 11, "z");
  EXPECT_EQ(noted(), U"схар");
  screen.DrawFilledBox(0, 0, 639, 349, 1);
  EXPECT_TRUE(screen.RussianLetterMarks().empty());
  pen = TextPen::At(8, 10);
  DrawRussianText(screen, LoadedGlyphs(), Bytes({111}), pen);
  screen.ClearScreen();
  EXPECT_TRUE(screen.RussianLetterMarks().empty());
}

}  // namespace
}  // namespace zel
