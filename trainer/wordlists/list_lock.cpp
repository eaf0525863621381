// The in-use message, on the text screen in the style of the damaged-list
// message: a text panel, white on blue, centred lines, and Esc to go on.
#include "trainer/wordlists/list_lock.h"

#include <string>

#include "trainer/shell/panel_screen.h"

namespace zel {

void ShowListInUse(Trainer& t) {
  t.files.CloseAll();
  const std::string inUse = "The file " + t.fileName + " is in use by another program.";
  DrawPanelScreen(t.screen, {6, 15, 10, 70},
                  {{8, 40 - static_cast<int>(inUse.size()) / 2, inUse},
                   {9, 28, "It has not been changed."},
                   {12, 28, "Press <Esc> to continue."}});
  t.console.WaitForOneOf("\x1b");
  GoTo(EntryPoint::FileManagementMenu);
}

FileLock LockListForWriting(Trainer& t) {
  FileLock lock = t.files.LockForWriting(t.fileName);
  if (!lock.Held()) ShowListInUse(t);
  return lock;
}

}  // namespace zel
