// The damaged-list message and the too-long-to-edit message, on the text
// screen in the style of the failure handlers' messages: a text panel,
// white on blue, and Esc to go on.
#include "trainer/wordlists/damaged_list.h"

#include "trainer/shell/panel_screen.h"

namespace zel {

void ShowDamagedList(Trainer& t, EntryPoint destination) {
  t.files.CloseAll();
  DrawPanelScreen(t.screen, {6, 15, 10, 70},
                  {{8, 13, "This file is damaged: it ends in the middle of an entry."},
                   {9, 28, "It has not been changed."},
                   {12, 28, "Press <Esc> to continue."}});
  t.console.WaitForOneOf("\x1b");
  GoTo(destination);
}

void ShowConflictMarks(Trainer& t, EntryPoint destination) {
  t.files.CloseAll();
  DrawPanelScreen(t.screen, {6, 15, 10, 70},
                  {{8, 13, "This file holds the marks of a version-control conflict."},
                   {9, 28, "It has not been changed."},
                   {10, 12, "To mend it, see devices.md: \"A list with conflict marks\"."},
                   {12, 28, "Press <Esc> to continue."}});
  t.console.WaitForOneOf("\x1b");
  GoTo(destination);
}

void RefuseConflictMarks(Trainer& t, const FieldReading& reading, EntryPoint destination) {
  if (reading.conflictMarks.Found()) ShowConflictMarks(t, destination);
}

void ShowTooLongToEdit(Trainer& t) {
  t.files.CloseAll();
  DrawPanelScreen(t.screen, {6, 15, 10, 70},
                  {{8, 14, "This file holds an expression too long to edit."},
                   {9, 28, "It has not been changed."},
                   {12, 28, "Press <Esc> to continue."}});
  t.console.WaitForOneOf("\x1b");
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace zel
