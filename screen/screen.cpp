// The screen model's operations. Text positions are 1-based rows and columns;
// pixels are 0-based. In the graphics mode a printed character redraws its
// whole cell from the 8 x 14 font and also updates the text grid, so that the
// grid always tells what a cell shows.
#include "screen/screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "screen/font.h"

namespace zel {
namespace {

// Each colour number shows as itself until SetPaletteColor, or SetBackground in the graphics mode,
// changes its entry.
constexpr std::array<int, 16> kStandardPalette = {0, 1, 2,  3,  4,  5,  6,  7,
                                                  8, 9, 10, 11, 12, 13, 14, 15};

int Clamp(int value, int low, int high) { return std::min(std::max(value, low), high); }

}  // namespace

Screen::Screen() : palette_(kStandardPalette), cells_(kRows * kColumns) {}

// The pixel store is allocated at the first request, even through a const Screen, so a program
// that stays in text mode need not carry its 640 * 350 bytes.
const std::vector<uint8_t>& Screen::Pixels() const {
  if (pixels_.empty()) pixels_.assign(static_cast<size_t>(kWidthPx) * kHeightPx, 0);
  return pixels_;
}

std::vector<uint8_t>& Screen::WritablePixels() {
  Pixels();
  return pixels_;
}

void Screen::SetScreenMode(ScreenMode mode) {
  mode_ = mode;
  palette_ = kStandardPalette;
  std::fill(cells_.begin(), cells_.end(), Cell{' ', static_cast<uint8_t>(foreground_), 0});
  std::fill(pixels_.begin(), pixels_.end(), 0);  // nothing to clear while unallocated
  glyphMarks_.clear();
  letterMarks_.clear();
  frameMarks_.clear();
  windowTop_ = 1;
  windowBottom_ = kRows;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  Touch();
}

void Screen::SetColors(int foreground, int background) {
  SetForeground(foreground);
  SetBackground(background);
}

void Screen::SetForeground(int foreground) {
  foreground_ = foreground & 15;
  Touch();
}

void Screen::SetBackground(int background) {
  background_ = background & 15;
  // In the graphics mode the background is the displayed colour of colour
  // number 0, which changes the whole screen at once.
  if (mode_ == GraphicsMode) palette_[0] = background_;
  Touch();
}

void Screen::ClearScreen() {
  const uint8_t background = mode_ == TextMode ? static_cast<uint8_t>(background_) : 0;
  std::fill(cells_.begin(), cells_.end(), Cell{' ', static_cast<uint8_t>(foreground_), background});
  if (mode_ == GraphicsMode) {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    glyphMarks_.clear();
    letterMarks_.clear();
    frameMarks_.clear();
  }
  cursorRow_ = windowTop_;
  cursorColumn_ = 1;
  Touch();
}

void Screen::MoveCursor(int row, int column) {
  cursorRow_ = Clamp(row, 1, kRows);
  cursorColumn_ = Clamp(column, 1, kColumns);
  Touch();
}

void Screen::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  Touch();
}

// The wrap is put off until another character needs room: after column 80 the cursor rests at 81.
// Text that ends exactly in the last cell of the window's bottom row therefore does not scroll it.
void Screen::PrintText(std::string_view text) {
  for (char c : text) {
    if (cursorColumn_ > kColumns) NewLine();
    PutCell(cursorRow_, cursorColumn_, static_cast<uint8_t>(c));
    ++cursorColumn_;
  }
  Touch();
}

// A text that just fills its row moves down one row, not two, since PrintText leaves the pending
// wrap to NewLine.
void Screen::PrintLine(std::string_view text) {
  PrintText(text);
  NewLine();
  Touch();
}

void Screen::PrintBlanks(int count) {
  // The test also keeps a negative count from turning into a huge size_t.
  if (count > 0) PrintText(std::string(static_cast<size_t>(count), ' '));
}

void Screen::PrintAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  PrintText(text);
}

void Screen::PrintLineAt(int row, int column, std::string_view text) {
  MoveCursor(row, column);
  PrintLine(text);
}

// The cursor is left one column to the right. Drawing in the bottom right cell does not scroll,
// because the next MoveCursor cancels the pending wrap.
void Screen::PutChar(int row, int column, uint8_t ch) {
  MoveCursor(row, column);
  PrintText(std::string_view(reinterpret_cast<const char*>(&ch), 1));
}

void Screen::SetTextWindow(int topRow, int bottomRow) {
  windowTop_ = Clamp(topRow, 1, kRows);
  // Clamping against windowTop_ keeps the window at least one row high, which ScrollWindowUp
  // relies on.
  windowBottom_ = Clamp(bottomRow, windowTop_, kRows);
}

void Screen::NewLine() {
  cursorColumn_ = 1;
  // Only the window's bottom row scrolls. A cursor below the window steps down to the last screen
  // row and then stays there, going back to column 1.
  if (cursorRow_ == windowBottom_) {
    ScrollWindowUp();
  } else if (cursorRow_ < kRows) {
    ++cursorRow_;
  }
}

void Screen::ScrollWindowUp() {
  for (int row = windowTop_; row < windowBottom_; ++row) {
    std::copy_n(cells_.begin() + Index(row + 1, 1), kColumns, cells_.begin() + Index(row, 1));
  }
  const uint8_t background = mode_ == TextMode ? static_cast<uint8_t>(background_) : 0;
  std::fill_n(cells_.begin() + Index(windowBottom_, 1), kColumns,
              Cell{' ', static_cast<uint8_t>(foreground_), background});
  if (mode_ == GraphicsMode) {
    const int topPx = (windowTop_ - 1) * kCellHeightPx;
    const int bottomPx = windowBottom_ * kCellHeightPx;
    std::vector<uint8_t>& pixels = WritablePixels();
    auto first = pixels.begin() + static_cast<std::ptrdiff_t>(topPx) * kWidthPx;
    auto from = first + static_cast<std::ptrdiff_t>(kCellHeightPx) * kWidthPx;
    auto last = pixels.begin() + static_cast<std::ptrdiff_t>(bottomPx) * kWidthPx;
    std::copy(from, last, first);
    std::fill(last - static_cast<std::ptrdiff_t>(kCellHeightPx) * kWidthPx, last, 0);
    for (std::vector<GlyphMark>* marks : {&glyphMarks_, &letterMarks_}) {
      std::vector<GlyphMark> kept;
      for (GlyphMark mark : *marks) {
        mark.yPx -= kCellHeightPx;
        if (mark.Row() >= windowTop_) kept.push_back(mark);
      }
      *marks = std::move(kept);
    }
  }
}

void Screen::PutCell(int row, int column, uint8_t ch) {
  Cell& cell = cells_[Index(row, column)];
  if (mode_ == TextMode) {
    cell = Cell{ch, static_cast<uint8_t>(foreground_), static_cast<uint8_t>(background_)};
    return;
  }
  cell = Cell{ch, static_cast<uint8_t>(foreground_), 0};
  DrawCellPixels(row, column, ch, foreground_);
  // The character has replaced the cell's pixels, so a glyph marked there is no longer to be seen.
  ForgetGlyphsAt(row, column);
}

void Screen::DrawCellPixels(int row, int column, uint8_t ch, int colour) {
  const uint8_t* rows = FontGlyph(ch);
  std::vector<uint8_t>& pixels = WritablePixels();
  const int x0 = (column - 1) * kCellWidthPx;
  const int y0 = (row - 1) * kCellHeightPx;
  for (int dy = 0; dy < kCellHeightPx; ++dy) {
    for (int dx = 0; dx < kCellWidthPx; ++dx) {
      const bool on = (rows[dy] >> (7 - dx)) & 1;
      // Unset font bits write colour 0 instead of leaving the pixel alone, so the old contents of
      // the cell vanish.
      pixels[(y0 + dy) * kWidthPx + x0 + dx] = on ? static_cast<uint8_t>(colour) : 0;
    }
  }
}

void Screen::ForgetGlyphsAt(int row, int column) {
  const auto at = [&](const GlyphMark& mark) {
    return mark.Row() == row && mark.Column() == column;
  };
  std::erase_if(glyphMarks_, at);
  std::erase_if(letterMarks_, at);
}

void Screen::MarkRussianLetter(int row, int column, char32_t letter) {
  if (mode_ != GraphicsMode || letter == 0 || row < 1 || row > kRows || column < 1 ||
      column > kColumns) {
    return;
  }
  ForgetGlyphsAt(row, column);
  letterMarks_.push_back(GlyphMark{(column - 1) * kCellWidthPx, (row - 1) * kCellHeightPx, letter});
  Touch();
}

// Points off the screen are dropped, which lets DrawLine run past the edges without clipping its
// ends first.
void Screen::SetPixel(int xPx, int yPx, int colour) {
  if (xPx < 0 || yPx < 0 || xPx >= kWidthPx || yPx >= kHeightPx) return;
  WritablePixels()[yPx * kWidthPx + xPx] = static_cast<uint8_t>(colour & 15);
}

// Bresenham's line with both end points included; dy is held negative so that one error term
// serves every direction. From (0,0) to (4,2) it sets (0,0), (1,1), (2,1), (3,2) and (4,2).
void Screen::DrawLine(int x1, int y1, int x2, int y2, int colour) {
  if (mode_ != GraphicsMode) return;
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1;
  const int sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    SetPixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    // Both tests use the value from before either step, so one pass can move in x and y together
    // for a diagonal step.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
  Touch();
}

void Screen::DrawBox(int x1, int y1, int x2, int y2, int colour) {
  DrawLine(x1, y1, x2, y1, colour);
  DrawLine(x1, y2, x2, y2, colour);
  DrawLine(x1, y1, x1, y2, colour);
  DrawLine(x2, y1, x2, y2, colour);
}

void Screen::DrawFilledBox(int x1, int y1, int x2, int y2, int colour) {
  if (mode_ != GraphicsMode) return;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int left = Clamp(x1, 0, kWidthPx - 1);
  const int right = Clamp(x2, 0, kWidthPx - 1);
  const int top = Clamp(y1, 0, kHeightPx - 1);
  const int bottom = Clamp(y2, 0, kHeightPx - 1);
  std::vector<uint8_t>& pixels = WritablePixels();
  for (int y = top; y <= bottom; ++y) {
    std::fill_n(pixels.begin() + y * kWidthPx + left, right - left + 1,
                static_cast<uint8_t>(colour & 15));
  }
  // A cell whose middle lies inside the box no longer shows its character or
  // glyph; the grid and the glyph marks follow the pixels.
  auto inside = [&](int row, int column) {
    const int cx = (column - 1) * kCellWidthPx + 4;
    const int cy = (row - 1) * kCellHeightPx + 7;
    return cx >= x1 && cx <= x2 && cy >= y1 && cy <= y2;
  };
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (inside(row, column)) cells_[Index(row, column)].ch = ' ';
    }
  }
  std::erase_if(glyphMarks_,
                [&](const GlyphMark& mark) { return inside(mark.Row(), mark.Column()); });
  std::erase_if(letterMarks_,
                [&](const GlyphMark& mark) { return inside(mark.Row(), mark.Column()); });
  Touch();
}

// Pixels already drawn in this number change their look without being rewritten. Entry 0 is shared
// with SetBackground in the graphics mode, where the later call wins.
void Screen::SetPaletteColor(int number, int displayed) {
  palette_[number & 15] = displayed & 15;
  Touch();
}

// The image starts with width and height as two low-byte-first pairs, followed by four bit planes
// for each pixel row. Pixels are combined by exclusive-or, so the background shows through unset
// bits, and the text grid is left as it was.
void Screen::PlaceGlyph(int xPx, int yPx, const GlyphImage& glyph) {
  if (mode_ != GraphicsMode) return;
  const auto& b = glyph.bytes;
  const int width = b[0] | (b[1] << 8);
  const int height = b[2] | (b[3] << 8);
  if (width == 0 || height == 0) return;  // an image never loaded draws nothing
  const int bytesPerPlane = (width + 7) / 8;
  std::vector<uint8_t>& pixels = WritablePixels();
  for (int row = 0; row < height; ++row) {
    for (int plane = 0; plane < 4; ++plane) {
      // With width 10 a plane row takes 2 bytes, so row 1, plane 2 starts at 4 + (4 + 2) * 2 = 16.
      const size_t offset = 4 + static_cast<size_t>((row * 4 + plane) * bytesPerPlane);
      // Image data that ends early leaves the remaining planes undrawn instead of being read past
      // its end.
      if (offset + static_cast<size_t>(bytesPerPlane) > b.size()) break;
      for (int px = 0; px < width; ++px) {
        if (!((b[offset + px / 8] >> (7 - px % 8)) & 1)) continue;
        const int x = xPx + px;
        const int y = yPx + row;
        if (x < 0 || y < 0 || x >= kWidthPx || y >= kHeightPx) continue;
        // Each plane flips one bit of the colour number: planes 0 and 2 set over colour 0 give 5.
        // The result stays within 0 to 15.
        pixels[y * kWidthPx + x] ^= static_cast<uint8_t>(1 << plane);
      }
    }
  }
  // Exclusive-or twice at one place takes the image away again.
  auto same = std::find_if(glyphMarks_.begin(), glyphMarks_.end(), [&](const GlyphMark& m) {
    return m.xPx == xPx && m.yPx == yPx && m.letter == glyph.letter;
  });
  if (same != glyphMarks_.end()) {
    glyphMarks_.erase(same);
  } else {
    glyphMarks_.push_back(GlyphMark{xPx, yPx, glyph.letter});
  }
  Touch();
}

void Screen::AddFrameMark(const FrameMark& frame) {
  // Drawing the same panel again adds no second mark.
  if (std::find(frameMarks_.begin(), frameMarks_.end(), frame) == frameMarks_.end()) {
    frameMarks_.push_back(frame);
  }
}

std::string Screen::RowText(int row) const { return TextAt(row, 1, kColumns); }

// The text is cut at the right edge, so it can be shorter than `length`. Row and column are not
// clamped here and must lie on the grid, counted from 1.
std::string Screen::TextAt(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text.push_back(static_cast<char>(cells_[Index(row, c)].ch));
  }
  return text;
}

}  // namespace zel
