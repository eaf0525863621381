// A graphics screen with the letters loaded from the shipped template, for
// the tests that type and draw Russian text.
#pragma once

#include <string>

#include "host/files/files.h"
#include "screen/screen.h"
#include "trainer/cyrillic/glyphs.h"

namespace zel::test {

// The 47 images built from data/blank1.rus.
inline const GlyphStore& LoadedGlyphs() {
  static const GlyphStore store = [] {
    GlyphStore loaded;
    Files files(std::string(ZELVORA_SOURCE_DIR) + "/data");
    LoadGlyphs(files, loaded);
    return loaded;
  }();
  return store;
}

inline Screen GraphicsScreen() {
  Screen screen;
  screen.SetScreenMode(GraphicsMode);
  screen.SetColors(15, 1);
  screen.ClearScreen();
  return screen;
}

// The pixels of one text cell, row by row.
inline std::vector<uint8_t> CellPixels(const Screen& screen, int row, int column) {
  std::vector<uint8_t> pixels;
  for (int y = 14 * (row - 1); y < 14 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) pixels.push_back(screen.PixelAt(x, y));
  }
  return pixels;
}

// The pixels a lone character shows in a cell of its own.
inline std::vector<uint8_t> CharacterPixels(uint8_t ch) {
  Screen screen = GraphicsScreen();
  screen.PutChar(1, 1, ch);
  return CellPixels(screen, 1, 1);
}

// The pixels a lone glyph shows at its cell's origin.
inline std::vector<uint8_t> GlyphPixels(uint8_t code) {
  Screen screen = GraphicsScreen();
  screen.PlaceGlyph(0, 1, GlyphFor(LoadedGlyphs(), code));
  return CellPixels(screen, 1, 1);
}

}  // namespace zel::test
