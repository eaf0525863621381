// The new-list flow: a name, its confirmation, the file created through a
// placeholder of the program's own (whose rename catches a name already
// taken), and the entry screen, which writes every confirmed pair at once.
#include "trainer/wordlists/entry_screen.h"
#include "trainer/wordlists/flows.h"
#include "trainer/wordlists/list_lock.h"
#include "trainer/wordlists/name_prompt.h"
#include "wordfile/marks_file.h"

namespace zel {
namespace {

enum class NameAnswer { Yes, No };

NameAnswer ConfirmNewName(Trainer& t) {
  Screen& s = t.screen;
  s.SetColors(15, 3);
  s.ClearScreen();
  DrawTextPanel(s, 7, 14, 12, 68);
  s.SetColors(15, 1);
  s.SetCursorVisible(false);
  s.PrintAt(9, 19, "The new file will be called   " + t.fileName);
  s.PrintAt(12, 33, "Is that O.K.?");
  s.SetColors(0, 3);
  s.PrintAt(24, 20, " Press <Enter> for yes or <N> for no. ");
  s.SetColors(15, 3);
  switch (t.console.WaitForOneOf("\rNn\x1b")) {
    case kEnter:
      return NameAnswer::Yes;
    case kEsc:
      GoTo(EntryPoint::FileManagementMenu);
    default:
      return NameAnswer::No;
  }
}

}  // namespace

void MakeNewList(Trainer& t) {
  for (;;) {
    const std::string typedName = PromptForListName(t, ListMode::MakingNew);
    t.namePromptActive = false;
    t.fileName = typedName + ".rus";
    if (ConfirmNewName(t) == NameAnswer::Yes) break;
  }
  t.files.CloseAll();
  // The list the user is told exists, and may choose to erase.
  const FileVersion seen = t.files.VersionOf(t.fileName);
  // A taken name fails here; the handler either goes back to the prompt or
  // returns, and then the existing list is emptied below.
  t.files.CreateNewFile(t.fileName);
  const FileLock lock = LockListForWriting(t);  // before E empties a list in use
  // A list that a sync engine or another program replaced or changed while
  // the user chose is not the one chosen: it is left as it is.
  if (seen.exists && lock.version() != seen) ShowListInUse(t);
  OpenList list{t.files.OpenForWriting(t.fileName), 0};
  // A list made again under its old name starts without the old marks.
  stress::KeepStressTrue(t.files.Directory(), t.fileName);

  Screen& s = t.screen;
  s.SetScreenMode(GraphicsMode);
  s.SetColors(15, 1);
  s.ClearScreen();
  EnterPair(t, EntryStart::WholeScreen, &list);
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace zel
