// Keeping the Russian the screens draw, and finding which of it is still on
// the screen: the screens clear and draw over each other without telling,
// so what a screen shows is read from the screen itself.
#include "trainer/shell/shown_russian.h"

#include <algorithm>

#include "trainer/shell/trainer.h"

namespace zel {
namespace {

constexpr size_t kKeptBeforePruning = 64;

}  // namespace

void DrawPairRussian(Trainer& t, std::string_view listName, const WordEntry& pair,
                     std::string_view shown, TextPen& pen) {
  ShownRussian drawn{std::string(listName), pair, std::string(shown), pen.row, pen.column};
  const std::vector<int> stressed =
      t.stressShown ? t.stressShown(listName, pair) : std::vector<int>{};
  DrawRussianText(t.screen, t.glyphs, drawn.shown, pen, stressed);
  std::erase_if(t.russianDrawn, [&](const ShownRussian& old) {
    return old.row == drawn.row && old.column == drawn.column;
  });
  // What is no longer on the screen goes now and then, not at every draw:
  // a screen holds a few dozen expressions at most.
  if (t.russianDrawn.size() >= kKeptBeforePruning) {
    std::erase_if(t.russianDrawn,
                  [&](const ShownRussian& old) { return !StillShown(t.screen, t.glyphs, old); });
  }
  if (!drawn.shown.empty()) t.russianDrawn.push_back(std::move(drawn));
}

bool StillShown(const Screen& screen, const GlyphStore& glyphs, const ShownRussian& russian) {
  if (screen.Mode() != GraphicsMode) return false;
  const std::vector<GlyphMark>& placed = screen.GlyphMarks();
  int column = russian.column;
  for (char c : russian.shown) {
    if (column > kColumns) return false;
    const auto byte = static_cast<uint8_t>(c);
    if (IsGlyphCode(byte)) {
      const char32_t letter = GlyphFor(glyphs, byte).letter;
      const bool there = std::any_of(placed.begin(), placed.end(), [&](const GlyphMark& m) {
        return m.Row() == russian.row && m.Column() == column && m.letter == letter;
      });
      if (!there) return false;
    } else if (screen.CellAt(russian.row, column).ch != byte) {
      return false;
    }
    ++column;
  }
  return true;
}

std::vector<ShownRussian> RussianOnScreen(const Trainer& t) {
  std::vector<ShownRussian> shown;
  for (const ShownRussian& russian : t.russianDrawn) {
    if (StillShown(t.screen, t.glyphs, russian)) shown.push_back(russian);
  }
  std::sort(shown.begin(), shown.end(), [](const ShownRussian& a, const ShownRussian& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return shown;
}

}  // namespace zel
