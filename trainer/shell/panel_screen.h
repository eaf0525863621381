// The trainer's panel screens (menus and messages): on the text screen,
// cleared white on cyan, one text panel, and its lines written white on
// blue, each as a line.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

#include "screen/screen.h"

namespace zel {

struct PanelBox {
  int top, bottom, left, right;
};

struct PanelLine {
  int row;
  int column;
  std::string_view text;
};

enum class PanelCursor { Hidden, LeftAsItWas };

void DrawPanelScreen(Screen& screen, PanelBox box, std::span<const PanelLine> lines,
                     PanelCursor cursor = PanelCursor::Hidden);
inline void DrawPanelScreen(Screen& screen, PanelBox box, std::initializer_list<PanelLine> lines,
                            PanelCursor cursor = PanelCursor::Hidden) {
  DrawPanelScreen(screen, box, std::span<const PanelLine>(lines.begin(), lines.size()), cursor);
}

}  // namespace zel
