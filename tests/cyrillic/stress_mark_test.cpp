// The acute above a stressed vowel (--show-stress): where it stands above
// small letters and capitals, printed or placed as glyphs; that it belongs
// to its letter's cell for presenters of cells; and that drawing the text
// again treats it as its letter is treated.
#include <gtest/gtest.h>

#include <set>

#include "host/terminal/cell_view.h"
#include "stress/stress_marks.h"
#include "tests/cyrillic/glyph_screen.h"
#include "trainer/cyrillic/russian_text.h"

namespace zel {
namespace {

using test::CellPixels;
using test::LoadedGlyphs;

std::string Codes(std::string_view utf8) {
  std::string codes;
  stress::StressPositions none;
  EXPECT_TRUE(stress::ReadMarkedRussian(utf8, codes, none)) << utf8;
  return codes;
}

// The pixels (x, y within the cell) lit in colour 15 where `marked` and
// `plain` differ.
std::set<std::pair<int, int>> Added(const std::vector<uint8_t>& marked,
                                    const std::vector<uint8_t>& plain) {
  std::set<std::pair<int, int>> added;
  for (size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] != plain[i]) {
      EXPECT_EQ(marked[i], 15);
      added.insert({static_cast<int>(i % 8), static_cast<int>(i / 8)});
    }
  }
  return added;
}

std::set<std::pair<int, int>> Acute(std::initializer_list<std::pair<int, uint8_t>> rows) {
  std::set<std::pair<int, int>> pixels;
  for (const auto& [y, bits] : rows) {
    for (int x = 0; x < 8; ++x) {
      if ((bits >> (7 - x)) & 1) pixels.insert({x, y});
    }
  }
  return pixels;
}

TEST(StressMark, AnAcuteStandsAboveTheStressedVowelInItsCell) {
  // The font's own acute (as over é) a blank row above a small letter; a
  // capital leaves the cell's top row alone for it.
  const auto small = Acute({{1, 0x0C}, {2, 0x18}, {3, 0x30}});
  const auto capital = Acute({{0, 0x0C}});
  struct Case {
    const char* word;
    int vowel;  // its position, marked
    std::set<std::pair<int, int>> acute;
  } cases[] = {
      {"замок", 1, small},  // а, printed as a Latin look-alike
      {"кит", 1, small},    // и, a glyph
      {"уже", 2, small},    // е, printed
      {"Это", 0, capital},  // Э, a glyph
      {"Оля", 0, capital},  // О, printed
      {"ёлка", 0, {}},      // ё shows its stress itself
      {"стол", 2, small},   // о after two printed consonants
  };
  for (const Case& c : cases) {
    const std::string codes = Codes(c.word);
    Screen plain = test::GraphicsScreen();
    Screen marked = test::GraphicsScreen();
    TextPen a = TextPen::At(6, 20), b = TextPen::At(6, 20);
    DrawRussianText(plain, LoadedGlyphs(), codes, a);
    DrawRussianText(marked, LoadedGlyphs(), codes, b, {c.vowel});
    EXPECT_EQ(a.column, b.column);
    const int column = 20 + c.vowel;
    EXPECT_EQ(Added(CellPixels(marked, 6, column), CellPixels(plain, 6, column)), c.acute)
        << c.word;
    for (int other = 20; other < 20 + static_cast<int>(codes.size()); ++other) {
      if (other != column) {
        EXPECT_EQ(CellPixels(marked, 6, other), CellPixels(plain, 6, other));
      }
    }
    // A presenter of cells shows the vowel with the combining acute.
    const std::vector<ViewCell> markedView = CellView(marked), plainView = CellView(plain);
    const ViewCell& cell = ViewAt(markedView, 6, column);
    EXPECT_EQ(cell.ch, ViewAt(plainView, 6, column).ch) << c.word;
    EXPECT_EQ(cell.mark, c.acute.empty() ? 0 : stress::kCombiningAcute) << c.word;
  }
}

TEST(StressMark, DrawnAgainTheMarkGoesAndStaysWithItsLetter) {
  // и is a glyph: drawn twice, it and its acute are gone; а is printed: the
  // second drawing prints it afresh and marks it again.
  const std::string codes = Codes("кита");
  Screen screen = test::GraphicsScreen();
  for (int times = 0; times < 2; ++times) {
    TextPen pen = TextPen::At(3, 5);
    DrawRussianText(screen, LoadedGlyphs(), codes, pen, {1, 3});
  }
  Screen once = test::GraphicsScreen();
  TextPen pen = TextPen::At(3, 5);
  DrawRussianText(once, LoadedGlyphs(), codes, pen, {1, 3});
  EXPECT_EQ(CellPixels(screen, 3, 6), CellPixels(test::GraphicsScreen(), 3, 6));
  EXPECT_EQ(CellPixels(screen, 3, 8), CellPixels(once, 3, 8));
  std::vector<char32_t> left;
  for (const GlyphMark& mark : screen.GlyphMarks()) left.push_back(mark.letter);
  EXPECT_EQ(left, (std::vector<char32_t>{stress::kCombiningAcute}));
}

TEST(StressForm, TheLinuxConsoleAndWideAcutesGetReverseVideo) {
  EXPECT_EQ(StressFormFor("xterm-256color", true), StressForm::Acute);
  EXPECT_EQ(StressFormFor("tmux-256color", true), StressForm::Acute);
  EXPECT_EQ(StressFormFor("linux", true), StressForm::Reverse);
  EXPECT_EQ(StressFormFor("linux-16color", true), StressForm::Reverse);
  EXPECT_EQ(StressFormFor("con80x25", true), StressForm::Reverse);
  EXPECT_EQ(StressFormFor("xterm", false), StressForm::Reverse);
}

}  // namespace
}  // namespace zel
