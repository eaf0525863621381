// The acute that shows a stressed vowel (--show-stress), drawn in the
// pixel screen with the trainer's own letters: a short stroke slanting up
// to the right, in colour 15 as the glyphs are, above the vowel's glyph or
// printed letter.
#pragma once

#include <cstdint>

#include "screen/screen.h"

namespace zel {

// Places the acute above the letter `code` whose cell has its glyph origin
// at (xPx, yPx), by exclusive-or as glyphs are placed: drawing the text
// and its marks again takes both away. Kept beside the pixels as the
// combining acute U+0301 in the letter's cell, for presenters that show
// cells. ё takes none: its dots show its stress.
void DrawStressMark(Screen& screen, uint8_t code, int xPx, int yPx);

// The first pixel row of the cell (0 to 13) that the letter `code` inks.
int TopInkRow(uint8_t code);

}  // namespace zel
