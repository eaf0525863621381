// The keyboard legend: the key grid and labels on rows 17 to 25, the capital
// glyphs at their pixel positions, and how the terminal's cell view shows it.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <tuple>

#include "host/headless/png_writer.h"
#include "host/terminal/cell_view.h"
#include "screen/cp437.h"
#include "tests/cyrillic/glyph_screen.h"
#include "tests/support/session.h"
#include "trainer/cyrillic/phonetic_keyboard.h"
#include "trainer/cyrillic/russian_text.h"

namespace zel {
namespace {

using test::LoadedGlyphs;

std::u32string Repeat(std::u32string_view piece, int times) {
  std::u32string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Rows 17 to 25 as the terminal shows them, glyphs as their letters.
std::vector<std::u32string> ExpectedRows() {
  auto at = [](int column, std::u32string text) {
    std::u32string row(static_cast<size_t>(column - 1), U' ');
    row += text;
    row.resize(kColumns, U' ');
    return row;
  };
  return {
      at(10, U"┌" + Repeat(U"───┬", 12) + U"───┐"),
      at(10, U"│ Э │ ! │ + │ = │ $ │ % │ « │ » │ : │ ( │ ) │_ -│ Ъ │"),
      at(10, U"└───" + Repeat(U"┴─┬─", 12) + U"┘─┬───┐"),
      at(16, U"│ Я │ Ш │ E │ P │ T │ Ы │ У │ И │ O │ П │ Ю │ Щ │ Ё │"),
      at(16, U"└─" + Repeat(U"┬─┴─", 12) + U"──┘"),
      at(18, U"│ A │ C │ Д │ Ф │ Г │ Ч │ Й │ K │ Л │ b │ Ж │"),
      at(18, U"└─" + Repeat(U"┬─┴─", 10) + U"┬─┘"),
      at(20, U"│ З │ X │ Ц │ B │ Б │ H │ M │\" '│; .│? /│"),
      at(20, U"└" + Repeat(U"───┴", 9) + U"───┘"),
  };
}

// A cleared graphics screen whose rows 23 and 24 held text before the
// legend was drawn.
Screen LegendScreen() {
  Screen screen = test::GraphicsScreen();
  screen.PrintAt(23, 1, std::string(kColumns, 'x'));
  screen.PrintAt(24, 1, std::string(kColumns, 'x'));
  DrawKeyboardLegend(screen, LoadedGlyphs());
  return screen;
}

bool IsCyrillic(char32_t c) { return c >= 0x400 && c < 0x500; }

TEST(DrawKeyboardLegend, RowsCellForCellInTheCellView) {
  const Screen screen = LegendScreen();
  const std::vector<ViewCell> view = CellView(screen);
  const std::vector<std::u32string> expected = ExpectedRows();
  for (int row = 17; row <= 25; ++row) {
    std::u32string shown;
    for (int column = 1; column <= kColumns; ++column) shown += ViewAt(view, row, column).ch;
    std::string utf8;
    for (char32_t c : shown) AppendUtf8(utf8, c);
    EXPECT_EQ(shown, expected[static_cast<size_t>(row - 17)]) << "row " << row << ": " << utf8;
  }
  EXPECT_EQ(screen.DisplayedColour(0), 1);
}

// The capitals printed as their Latin look-alikes are noted as the Russian
// letters they are (the terminal's cells above show them as printed).
TEST(DrawKeyboardLegend, NotesLookAlikeCapitalsAsRussianLetters) {
  const Screen screen = LegendScreen();
  std::u32string noted;
  for (const GlyphMark& mark : screen.RussianLetterMarks()) noted += mark.letter;
  EXPECT_EQ(noted, U"ЕРТОАСКЬХВНМ");
  const GlyphMark& soft = screen.RussianLetterMarks()[7];
  EXPECT_EQ(std::make_tuple(soft.Row(), soft.Column()), std::make_tuple(22, 56));
}

// The text grid holds the box characters and labels as CP437 bytes, grey
// and white; the glyph cells stay blank there.
TEST(DrawKeyboardLegend, TextGridHoldsBoxCharactersInGreyAndLabelsInWhite) {
  const Screen screen = LegendScreen();
  const std::vector<std::u32string> expected = ExpectedRows();
  for (int row = 17; row <= 25; ++row) {
    const std::u32string& line = expected[static_cast<size_t>(row - 17)];
    for (int column = 1; column <= kColumns; ++column) {
      const char32_t want = line[static_cast<size_t>(column - 1)];
      const Cell& cell = screen.CellAt(row, column);
      SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
      EXPECT_EQ(Cp437ToUnicode(cell.ch), IsCyrillic(want) ? U' ' : want);
      const bool box = want >= 0x2500 && want < 0x2580;
      if (box) {
        EXPECT_EQ(cell.foreground, 7);
      } else if (want != U' ' && !IsCyrillic(want)) {
        EXPECT_EQ(cell.foreground, 15);
      }
    }
  }
}

TEST(DrawKeyboardLegend, CapitalGlyphsAtTheirPixelPositions) {
  const std::set<std::tuple<int, int, char32_t>> expected = {
      {297, 323, U'Б'}, {281, 295, U'Г'}, {215, 295, U'Д'}, {520, 267, U'Ё'}, {472, 295, U'Ж'},
      {168, 323, U'З'}, {360, 267, U'И'}, {344, 295, U'Й'}, {409, 295, U'Л'}, {424, 267, U'П'},
      {248, 295, U'Ф'}, {232, 323, U'Ц'}, {313, 295, U'Ч'}, {168, 267, U'Ш'}, {488, 267, U'Щ'},
      {472, 240, U'Ъ'}, {296, 267, U'Ы'}, {88, 240, U'Э'},  {458, 267, U'Ю'}, {136, 267, U'Я'},
      {331, 267, U'У'},
  };
  const Screen screen = LegendScreen();
  std::set<std::tuple<int, int, char32_t>> placed;
  for (const GlyphMark& mark : screen.GlyphMarks()) placed.insert({mark.xPx, mark.yPx, mark.letter});
  EXPECT_EQ(placed, expected);

  // The pixels there are the letter's own, in colour 15.
  for (const auto& [x, y, letter] : expected) {
    Screen alone = test::GraphicsScreen();
    alone.PlaceGlyph(x, y, GlyphFor(LoadedGlyphs(), *CodeForCyrillic(letter)));
    int lit = 0;
    for (int dy = 0; dy < 10; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        ASSERT_EQ(screen.PixelAt(x + dx, y + dy), alone.PixelAt(x + dx, y + dy))
            << static_cast<uint32_t>(letter) << " at +" << dx << ",+" << dy;
        lit += alone.PixelAt(x + dx, y + dy) == 15;
      }
    }
    EXPECT_GT(lit, 0);
  }
}

// Drawing the legend again over itself leaves it as it was: the key boxes
// are redrawn before the glyphs are placed.
TEST(DrawKeyboardLegend, DrawingItAgainChangesNothing) {
  Screen screen = LegendScreen();
  const std::vector<uint8_t> pixels = screen.Pixels();
  DrawKeyboardLegend(screen, LoadedGlyphs());
  EXPECT_EQ(screen.Pixels(), pixels);
  EXPECT_EQ(screen.GlyphMarks().size(), 21u);
}

// A picture to look at: a Russian line in a field above the legend.
TEST(DrawKeyboardLegend, PictureOfARussianLineAndTheLegend) {
  Screen screen = test::GraphicsScreen();
  DrawKeyboardLegend(screen, LoadedGlyphs());
  screen.SetColors(15, 1);
  RussianField field;
  screen.PutChar(field.row, field.column, '_');
  for (char key : std::string("Zdravstvuj, mir! ^Q l[bl[ tebq&")) {
    TypeRussianKey(screen, LoadedGlyphs(), CharKey(key), field);
  }
  TextPen pen = TextPen::At(11, 10);
  const std::string alphabet = test::Bytes(
      {65, 128, 66, 131, 133, 69, 135, 137, 139, 141, 143, 75, 146, 77, 72, 79, 150, 80, 67, 84,
       153, 154, 88, 156, 158, 160, 162, 164, 166, 98, 169, 171, 173});
  DrawRussianText(screen, LoadedGlyphs(), alphabet, pen);
  const std::string path = std::string(ZELVORA_BINARY_DIR) + "/cyrillic_legend.png";
  ASSERT_TRUE(WritePng(path, screen));
  std::printf("picture of the legend: %s\n", path.c_str());
}

}  // namespace
}  // namespace zel
