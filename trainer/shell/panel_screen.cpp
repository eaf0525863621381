#include "trainer/shell/panel_screen.h"

namespace zel {

void DrawPanelScreen(Screen& screen, PanelBox box, std::span<const PanelLine> lines,
                     PanelCursor cursor) {
  // A message can come from a graphics screen; it is always shown on the
  // text screen, so its panel and shadow look as on every other screen.
  if (screen.Mode() != TextMode) screen.SetScreenMode(TextMode);
  screen.SetColors(15, 3);
  screen.ClearScreen();
  DrawTextPanel(screen, box.top, box.bottom, box.left, box.right);
  screen.SetColors(15, 1);
  if (cursor == PanelCursor::Hidden) screen.SetCursorVisible(false);
  for (const PanelLine& line : lines) screen.PrintLineAt(line.row, line.column, line.text);
}

}  // namespace zel
