#include "host/terminal/cell_view.h"

#include <algorithm>

#include "screen/cp437.h"

namespace zel {
namespace {

// The frame of a framed panel runs through the cells its outer edge lies in.
void DrawFrame(const Screen& screen, const FrameMark& frame, std::vector<ViewCell>& view) {
  const int top = std::clamp(frame.y1Px / kCellHeightPx + 1, 1, kRows);
  const int bottom = std::clamp(frame.y2Px / kCellHeightPx + 1, 1, kRows);
  const int left = std::clamp(frame.x1Px / kCellWidthPx + 1, 1, kColumns);
  const int right = std::clamp(frame.x2Px / kCellWidthPx + 1, 1, kColumns);
  const auto colour = static_cast<uint8_t>(screen.DisplayedColour(7));
  auto put = [&](int row, int column, char32_t ch) {
    ViewCell& cell = view[static_cast<size_t>((row - 1) * kColumns + (column - 1))];
    if (cell.ch != U' ') return;  // printed text stays readable
    cell.ch = ch;
    cell.foreground = colour;
  };
  for (int column = left + 1; column < right; ++column) {
    put(top, column, U'═');
    put(bottom, column, U'═');
  }
  for (int row = top + 1; row < bottom; ++row) {
    put(row, left, U'║');
    put(row, right, U'║');
  }
  put(top, left, U'╔');
  put(top, right, U'╗');
  put(bottom, left, U'╚');
  put(bottom, right, U'╝');
}

}  // namespace

StressForm StressFormFor(std::string_view term, bool acuteTakesNoCell) {
  if (!acuteTakesNoCell || term.starts_with("linux") || term.starts_with("con")) {
    return StressForm::Reverse;
  }
  return StressForm::Acute;
}

std::vector<ViewCell> CellView(const Screen& screen) {
  std::vector<ViewCell> view(static_cast<size_t>(kRows) * kColumns);
  const bool graphics = screen.Mode() == GraphicsMode;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.CellAt(row, column);
      ViewCell& out = view[static_cast<size_t>((row - 1) * kColumns + (column - 1))];
      out.ch = cell.ch == 0 ? U' ' : Cp437ToUnicode(cell.ch);
      if (graphics) {
        out.foreground = static_cast<uint8_t>(screen.DisplayedColour(cell.foreground));
        out.background = static_cast<uint8_t>(screen.DisplayedColour(0));
      } else {
        out.foreground = cell.foreground;
        out.background = cell.background;
      }
    }
  }
  if (!graphics) return view;
  // Glyphs first claim their cells, so that a frame never covers a letter.
  for (const GlyphMark& mark : screen.GlyphMarks()) {
    if (mark.Row() < 1 || mark.Row() > kRows || mark.Column() < 1 || mark.Column() > kColumns) {
      continue;
    }
    ViewCell& cell = view[static_cast<size_t>((mark.Row() - 1) * kColumns + (mark.Column() - 1))];
    if (mark.letter >= 0x300 && mark.letter < 0x370) {
      cell.mark = mark.letter;  // over the letter of its cell
      continue;
    }
    cell.ch = mark.letter;
    cell.foreground = static_cast<uint8_t>(screen.DisplayedColour(15));
  }
  for (const FrameMark& frame : screen.FrameMarks()) DrawFrame(screen, frame, view);
  return view;
}

}  // namespace zel
