// Until the letter glyphs are built, start-up loads nothing.
#include "trainer/cyrillic/glyphs.h"

namespace zel {

void LoadGlyphs(Files&, GlyphStore&) {}

const GlyphImage& GlyphFor(const GlyphStore& store, uint8_t code) {
  return store.images[static_cast<size_t>(code - kFirstGlyphCode)];
}

}  // namespace zel
