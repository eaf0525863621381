// The screen model as character cells, for presenters that show cells (the
// terminal): the text mode cell for cell; the graphics mode as its printed
// characters, each placed glyph as its letter in the cell where it mostly
// lies, and each framed panel as a box-drawing frame. Colours are the
// displayed PC colour numbers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace zel {

struct ViewCell {
  char32_t ch = U' ';
  uint8_t foreground = 7;
  uint8_t background = 0;
  // A combining mark placed over the character (the acute of a stressed
  // vowel, --show-stress), or 0.
  char32_t mark = 0;
  bool operator==(const ViewCell&) const = default;
};

// How a terminal shows a stressed vowel: the combining acute drawn over it,
// or, where the terminal draws no combining marks, the vowel in reverse
// video (the Linux console cannot underline a coloured cell).
// The Linux console (TERM linux..., con...) draws none, and a locale whose
// character widths give U+0301 a cell of its own would move every cell
// after it.
enum class StressForm { Acute, Reverse };
StressForm StressFormFor(std::string_view term, bool acuteTakesNoCell);

// kRows * kColumns cells, row by row.
std::vector<ViewCell> CellView(const Screen& screen);

inline const ViewCell& ViewAt(const std::vector<ViewCell>& view, int row, int column) {
  return view[static_cast<size_t>((row - 1) * kColumns + (column - 1))];
}

}  // namespace zel
