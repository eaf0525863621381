// The acute is the one the font draws over é: three rows slanting up to the
// right, a blank row above a small letter (whose top is the cell's sixth
// row). A capital begins on the cell's third row, which leaves two rows
// above it: there the stroke keeps its upper two.
#include "trainer/cyrillic/stress_mark.h"

#include <algorithm>
#include <array>
#include <vector>

#include "letters/letter_codes.h"
#include "screen/font.h"
#include "stress/stress_marks.h"
#include "trainer/cyrillic/letter_shapes.h"

namespace zel {
namespace {

constexpr std::array<uint8_t, 3> kAcute = {0x0C, 0x18, 0x30};
constexpr int kPlanes = 4;

// The image of the acute with its rows from pixel row `first` of the cell
// on (as many as fit above the letter's top row), the image itself starting
// at the cell's top.
GlyphImage AcuteAbove(int letterTop) {
  const int rows = letterTop >= 5 ? 3 : std::clamp(letterTop - 1, 0, 2);
  const int first = letterTop >= 5 ? letterTop - 4 : 0;
  GlyphImage image;
  image.bytes[0] = kCellWidthPx;
  image.bytes[2] = static_cast<uint8_t>(first + rows);
  for (int row = 0; row < rows; ++row) {
    for (int plane = 0; plane < kPlanes; ++plane) {
      image.bytes[4 + static_cast<size_t>((first + row) * kPlanes + plane)] =
          kAcute[static_cast<size_t>(row)];
    }
  }
  image.letter = stress::kCombiningAcute;
  return image;
}

}  // namespace

int TopInkRow(uint8_t code) {
  if (IsGlyphCode(code)) {
    // A glyph's rows begin one pixel below the cell's top.
    const LetterShape& shape = ShapeOf(code);
    const auto inked = std::find_if(shape.begin(), shape.end(), [](uint8_t r) { return r != 0; });
    return inked == shape.end() ? kCellHeightPx : static_cast<int>(inked - shape.begin()) + 1;
  }
  const uint8_t* rows = FontGlyph(code);
  for (int row = 0; row < kCellHeightPx; ++row) {
    if (rows[row] != 0) return row;
  }
  return kCellHeightPx;
}

void DrawStressMark(Screen& screen, uint8_t code, int xPx, int yPx) {
  const char32_t letter = stress::RussianCharacter(static_cast<char>(code));
  if (letter == U'ё' || letter == U'Ё') return;
  static const std::vector<GlyphImage> acutes = [] {
    std::vector<GlyphImage> made;
    for (int top = 0; top <= kCellHeightPx; ++top) made.push_back(AcuteAbove(top));
    return made;
  }();
  screen.PlaceGlyph(xPx, yPx - 1, acutes[static_cast<size_t>(TopInkRow(code))]);
}

}  // namespace zel
