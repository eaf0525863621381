// The confirmation screen of the entry screen: the pair in two joined
// double-line boxes and "O.K. to save?" in a single-line box.
#pragma once

#include <string>

#include "screen/screen.h"
#include "trainer/cyrillic/glyphs.h"

namespace zel {

void DrawPairConfirmation(Screen& screen, const GlyphStore& glyphs, const std::string& english,
                          const std::string& russian);

}  // namespace zel
