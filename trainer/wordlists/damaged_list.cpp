// The damaged-list message, on the text screen in the style of the failure
// handlers' messages: a text panel, white on blue, and Esc to go on.
#include "trainer/wordlists/damaged_list.h"

namespace zel {

void ShowDamagedList(Trainer& t, EntryPoint destination) {
  t.files.CloseAll();
  Screen& s = t.screen;
  if (s.Mode() != TextMode) s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  s.ClearScreen();
  DrawTextPanel(s, 6, 15, 10, 70);
  s.SetColors(15, 1);
  s.SetCursorVisible(false);
  s.PrintAt(8, 13, "This file is damaged: it ends in the middle of an entry.");
  s.PrintAt(9, 28, "It has not been changed.");
  s.PrintAt(12, 28, "Press <Esc> to continue.");
  t.console.WaitForOneOf("\x1b");
  GoTo(destination);
}

}  // namespace zel
