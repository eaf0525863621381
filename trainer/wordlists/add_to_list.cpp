// The add flow: the name of an existing list, then the entry screen, which
// appends every confirmed pair at once. The entries already in the list are
// counted first, so that a list never grows past its 200 entries, and a
// damaged list is refused before anything is appended to it.
#include "trainer/wordlists/damaged_list.h"
#include "trainer/wordlists/entry_screen.h"
#include "trainer/wordlists/flows.h"
#include "trainer/wordlists/name_prompt.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

// Opening the list for reading is also the test that it exists.
int CountEntries(Trainer& t) {
  const FileId file = t.files.OpenForReading(t.fileName);
  int count = 0;
  WordEntry entry;
  while (HasMoreFields(t.files, file)) {
    if (ReadEntry(t.files, file, entry) == EntryRead::EndsInsideEntry) {
      ShowDamagedList(t, EntryPoint::FileManagementMenu);
    }
    ++count;
  }
  t.files.CloseAll();
  return count;
}

}  // namespace

void AddToList(Trainer& t) {
  const std::string typedName = PromptForListName(t, ListMode::Adding);
  t.namePromptActive = false;
  t.fileName = typedName + ".rus";
  const int count = CountEntries(t);
  OpenList list{t.files.OpenForAppending(t.fileName), count};

  Screen& s = t.screen;
  s.SetScreenMode(GraphicsMode);
  s.SetColors(15, 1);
  s.ClearScreen();
  EnterPair(t, EntryStart::WholeScreen, &list);
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace zel
