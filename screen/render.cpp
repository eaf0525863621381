// Screen model to RGB pixels.
#include "screen/render.h"

#include <array>

#include "screen/font.h"

namespace zel {

uint32_t PcColourRgb(int colour) {
  static constexpr std::array<uint32_t, 16> kRgb = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // The mask wraps numbers above 15 back into the table, so 17 gives the colour of 1.
  return kRgb[static_cast<size_t>(colour & 15)];
}

std::vector<uint32_t> RenderRgb(const Screen& screen, bool cursorOn) {
  std::vector<uint32_t> rgb(static_cast<size_t>(kWidthPx) * kHeightPx);
  // Graphics mode returns early, so the text cursor is not drawn there whatever cursorOn says.
  if (screen.Mode() == GraphicsMode) {
    const auto& pixels = screen.Pixels();
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = PcColourRgb(screen.DisplayedColour(pixels[i]));
    return rgb;
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.CellAt(row, column);
      const uint8_t* glyph = FontGlyph(cell.ch);
      const uint32_t fg = PcColourRgb(cell.foreground);
      const uint32_t bg = PcColourRgb(cell.background);
      const bool cursorHere = cursorOn && screen.CursorVisible() && row == screen.CursorRow() &&
                              column == screen.CursorColumn();
      for (int dy = 0; dy < kCellHeightPx; ++dy) {
        // Rows 11 and 12 of the cell's 14, counted from 0, are filled across its whole width in
        // the foreground colour, whatever the character has there.
        const bool cursorRow = cursorHere && dy >= 11 && dy <= 12;
        for (int dx = 0; dx < kCellWidthPx; ++dx) {
          const bool on = cursorRow || ((glyph[dy] >> (7 - dx)) & 1);
          // Cells count from 1 and pixels from 0: the top left pixel of row 2, column 3 is 14 *
          // 640 + 16 = 8976.
          rgb[static_cast<size_t>(((row - 1) * kCellHeightPx + dy) * kWidthPx +
                                  (column - 1) * kCellWidthPx + dx)] = on ? fg : bg;
        }
      }
    }
  }
  return rgb;
}

}  // namespace zel
