// The add flow: the name of an existing list, then the entry screen, which
// appends every confirmed pair at once. The entries already in the list are
// counted first, so that a list never grows past its 200 entries, a damaged
// list is refused before anything is appended to it, and a last field left
// open is closed by the first pair.
#include "trainer/wordlists/damaged_list.h"
#include "trainer/wordlists/entry_screen.h"
#include "trainer/wordlists/flows.h"
#include "trainer/wordlists/list_lock.h"
#include "trainer/wordlists/load_word_list.h"
#include "trainer/wordlists/name_prompt.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

// Counts the entries, and learns whether the last field was left open (a
// list written by hand may end without its comma, or with a line feed),
// which the first appended pair must close. Opening the list for reading
// is also the test that it exists.
OpenList ReadListForAdding(Trainer& t) {
  const FileId file = t.files.OpenForReading(t.fileName);
  OpenList list{-1, 0};
  FieldReading reading;
  reading.poll = [&t] { TakeKeysWhileReading(t); };
  WordEntry entry;
  while (HasMoreFields(t.files, file)) {
    if (ReadEntry(t.files, file, entry, &reading) == EntryRead::EndsInsideEntry) {
      RefuseConflictMarks(t, reading, EntryPoint::FileManagementMenu);
      ShowDamagedList(t, EntryPoint::FileManagementMenu);
    }
    ++list.entryCount;
    if (list.entryCount % 1024 == 0) TakeKeysWhileReading(t);
  }
  // Appended to, such a list would hide the new pairs in one of its sides.
  RefuseConflictMarks(t, reading, EntryPoint::FileManagementMenu);
  list.closing = ClosingBytes(reading.lastEnd);
  t.files.CloseAll();
  return list;
}

}  // namespace

void AddToList(Trainer& t) {
  const std::string typedName = PromptForListName(t, ListMode::Adding);
  t.namePromptActive = false;
  t.fileName = typedName + ".rus";
  // Held until the flow goes back to the menu.
  const FileLock lock = LockListForWriting(t);
  OpenList list = ReadListForAdding(t);
  list.file = t.files.OpenForAppending(t.fileName);

  Screen& s = t.screen;
  s.SetScreenMode(GraphicsMode);
  s.SetColors(15, 1);
  s.ClearScreen();
  EnterPair(t, EntryStart::WholeScreen, &list);
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace zel
