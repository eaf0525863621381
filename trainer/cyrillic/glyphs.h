// The 47 letter images of the Russian letter forms that have no Latin
// look-alike (the glyph codes 127 to 173), built once at start-up from the
// template file "blank1.rus" and the built-in letter table.
#pragma once

#include <array>
#include <cstdint>

#include "host/files/files.h"
#include "letters/letter_codes.h"
#include "screen/screen.h"

namespace zel {

struct GlyphStore {
  std::array<GlyphImage, kGlyphCount> images{};
};

// Reads "blank1.rus" once per image and writes the letter table over it.
// Failures go to the files' handler: a missing template is code 53, a bad
// marker or a short file code 54. A template longer than an image buffer
// fills the buffer; the rest of its data is read and ignored.
void LoadGlyphs(Files& files, GlyphStore& store);

// The image for a glyph code 127 to 173; for any other byte an empty image,
// which draws nothing. Images that were never loaded are empty too.
const GlyphImage& GlyphFor(const GlyphStore& store, uint8_t code);

}  // namespace zel
