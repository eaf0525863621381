// The built-in pixel rows of the 47 letters that are drawn from glyphs.
#pragma once

#include <array>
#include <cstdint>

#include "trainer/cyrillic/glyphs.h"

namespace zel {

inline constexpr int kShapeRows = 10;
using LetterShape = std::array<uint8_t, kShapeRows>;

// Rows 0 to 9 of the letter with glyph code 127 to 173.
const LetterShape& ShapeOf(uint8_t glyphCode);

}  // namespace zel
