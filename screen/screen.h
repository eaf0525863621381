// The screen model shared by the three programs: the 80 x 25 text grid, the
// 640 x 350 pixel screen, the palette, the cursor and the mode. Every
// operation here changes only this model; presenters read it and show it.
//
// Text positions are 1-based rows (1-25) and columns (1-80); pixel positions
// are x 0-639, y 0-349. Colours are the numbers of the 16-colour PC palette.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

enum class ScreenMode { TextMode, GraphicsMode };
inline constexpr ScreenMode TextMode = ScreenMode::TextMode;
inline constexpr ScreenMode GraphicsMode = ScreenMode::GraphicsMode;

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr int kWidthPx = 640;
inline constexpr int kHeightPx = 350;
inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 14;
inline constexpr int kGlyphBufferBytes = 164;

// One character cell. In the graphics mode `background` is always colour
// number 0, which the palette shows in the chosen background colour.
struct Cell {
  uint8_t ch = ' ';
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool operator==(const Cell&) const = default;
};

// A small image in the graphics screen's image format (width and height as
// 16-bit little-endian words, then per row four colour planes). `letter` is
// the Unicode character the image stands for, so that presenters which show
// cells instead of pixels can show it as a character.
struct GlyphImage {
  std::array<uint8_t, kGlyphBufferBytes> bytes{};
  char32_t letter = 0;
};

// Where a glyph was placed, kept beside the pixels for cell presenters.
struct GlyphMark {
  int xPx;
  int yPx;
  char32_t letter;
  int Row() const { return (yPx + 6) / kCellHeightPx + 1; }
  int Column() const { return (xPx + 4) / kCellWidthPx + 1; }
};

// A framed panel's outer rectangle, kept for cell presenters.
struct FrameMark {
  int x1Px, y1Px, x2Px, y2Px;
  bool operator==(const FrameMark&) const = default;
};

class Screen {
 public:
  Screen();

  // The operations the programs use.
  void SetScreenMode(ScreenMode mode);
  void SetColors(int foreground, int background);
  void SetForeground(int foreground);
  void SetBackground(int background);
  void ClearScreen();
  void MoveCursor(int row, int column);
  void SetCursorVisible(bool visible);
  void PrintText(std::string_view text);
  void PrintLine(std::string_view text = {});
  void PrintBlanks(int count);
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_ > kColumns ? kColumns : cursorColumn_; }
  void DrawLine(int x1, int y1, int x2, int y2, int colour);
  void DrawBox(int x1, int y1, int x2, int y2, int colour);
  void DrawFilledBox(int x1, int y1, int x2, int y2, int colour);
  void SetPaletteColor(int number, int displayed);
  void PlaceGlyph(int xPx, int yPx, const GlyphImage& glyph);
  // Notes that the character printed at a cell of the graphics screen is a
  // letter of Russian text (a Latin byte that stands for `letter`), for
  // presenters that show text with its language; forgotten with the cell.
  void MarkRussianLetter(int row, int column, char32_t letter);
  // Rows between which line output scrolls (the launcher's viewer window).
  void SetTextWindow(int topRow, int bottomRow);
  void ResetTextWindow() { SetTextWindow(1, kRows); }

  // Convenience: MoveCursor then PrintText / PrintLine.
  void PrintAt(int row, int column, std::string_view text);
  void PrintLineAt(int row, int column, std::string_view text);
  // Writes one byte at a cell without moving the cursor (box characters).
  void PutChar(int row, int column, uint8_t ch);

  // Read access for presenters and tests.
  ScreenMode Mode() const { return mode_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  bool CursorVisible() const { return cursorVisible_; }
  const Cell& CellAt(int row, int column) const { return cells_[Index(row, column)]; }
  std::string RowText(int row) const;
  std::string TextAt(int row, int column, int length) const;
  uint8_t PixelAt(int xPx, int yPx) const { return Pixels()[yPx * kWidthPx + xPx]; }
  const std::vector<uint8_t>& Pixels() const;
  int DisplayedColour(int number) const { return palette_[number & 15]; }
  const std::vector<GlyphMark>& GlyphMarks() const { return glyphMarks_; }
  const std::vector<FrameMark>& FrameMarks() const { return frameMarks_; }
  const std::vector<GlyphMark>& RussianLetterMarks() const { return letterMarks_; }
  void AddFrameMark(const FrameMark& frame);
  // Grows with every change, so presenters can skip unchanged screens.
  uint64_t Revision() const { return revision_; }

 private:
  static int Index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void PutCell(int row, int column, uint8_t ch);
  void DrawCellPixels(int row, int column, uint8_t ch, int colour);
  void NewLine();
  void ScrollWindowUp();
  void SetPixel(int xPx, int yPx, int colour);
  void ForgetGlyphsAt(int row, int column);
  void Touch() { ++revision_; }
  std::vector<uint8_t>& WritablePixels();

  ScreenMode mode_ = TextMode;
  int foreground_ = 7;
  int background_ = 0;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;  // kColumns + 1 means a wrap is pending
  bool cursorVisible_ = true;
  int windowTop_ = 1;
  int windowBottom_ = kRows;
  std::array<int, 16> palette_{};
  std::vector<Cell> cells_;
  // Allocated at the first use: a session in the text mode never needs the
  // 224,000 bytes, and zeroing them is a good part of the start-up's own
  // work. Empty stands for all pixels 0.
  mutable std::vector<uint8_t> pixels_;
  std::vector<GlyphMark> glyphMarks_;
  std::vector<GlyphMark> letterMarks_;
  std::vector<FrameMark> frameMarks_;
  uint64_t revision_ = 0;
};

// The two panel routines that frame nearly every screen.
void DrawTextPanel(Screen& screen, int top, int bottom, int left, int right);
void DrawFramedPanel(Screen& screen, int x1, int y1, int x2, int y2);

}  // namespace zel
