// Texts shown in a space of a fixed number of cells. Expressions of lists
// made elsewhere can be far longer than the boxes and columns the screens
// give them; shown whole they would wrap onto the next row over box edges
// and other lines, so they are shown cut to their space instead.
#pragma once

#include <algorithm>
#include <string_view>

namespace zel {

// The first `columns` characters of `text` (each byte is one cell).
inline std::string_view FitColumns(std::string_view text, int columns) {
  return text.substr(0, static_cast<size_t>(std::max(columns, 0)));
}

// The last text column free of the frame of a framed panel whose right
// edge is at pixel x `rightPx` (the frame is 10 pixels wide).
inline constexpr int LastColumnInside(int rightPx) { return (rightPx - 10) / 8; }

}  // namespace zel
