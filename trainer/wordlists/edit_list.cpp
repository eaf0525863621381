// The edit flow: a walk through the loaded list, one entry at a time, each
// kept, deleted or changed, or the rest kept at once; then the whole list
// written again under its name. Entry display on the graphics screen, in
// text rows and columns.
#include "trainer/wordlists/edit_list.h"

#include <deque>

#include "screen/fit_text.h"
#include "trainer/shell/shown_russian.h"
#include "trainer/wordlists/damaged_list.h"
#include "trainer/wordlists/entry_screen.h"
#include "trainer/wordlists/flows.h"
#include "trainer/wordlists/list_conflict.h"
#include "trainer/wordlists/list_lock.h"
#include "trainer/wordlists/load_word_list.h"
#include "trainer/wordlists/name_prompt.h"
#include "wordfile/entry_writer.h"
#include "wordfile/list_name.h"
#include "wordfile/marks_file.h"

namespace zel {
namespace {

void DrawHeader(Trainer& t) {
  t.screen.SetForeground(7);
  t.screen.PrintAt(2, 24, "  You are editing:   " + t.fileName);
}

void ShowEntry(Trainer& t, const WordEntry& entry) {
  Screen& s = t.screen;
  s.SetColors(15, 1);
  DrawFramedPanel(s, 15, 40, 615, 245);
  DrawHeader(t);
  s.SetColors(11, 1);
  s.PrintAt(8, 20, "English:   ");
  s.SetColors(15, 1);
  // Both expressions start in column 31; a longer one is shown cut at the
  // panel's edge.
  constexpr int kColumns = LastColumnInside(615) - 31 + 1;
  s.PrintText(FitColumns(entry.english, kColumns));
  s.SetColors(11, 1);
  s.PrintAt(12, 20, "Russian:   ");
  s.SetColors(15, 1);
  TextPen pen = TextPen::At(12, 31);
  DrawPairRussian(t, t.fileName, entry, FitColumns(entry.russian, kColumns), pen);
  s.SetForeground(7);
  s.PrintAt(24, 2, "<K> = keep   <D> = delete   <C> = change   <F> = finished   <Esc> = main menu");
  s.SetForeground(15);
}

// The entries kept so far, in walk order: loaded entries (by address, so
// that keeping every entry of a long list costs a pointer each) and the
// replacements typed on the way, which a deque keeps in place.
struct KeptEntries {
  std::vector<const WordEntry*> entries;
  std::deque<WordEntry> replacements;
  // Each changed loaded entry and its replacement.
  std::vector<std::pair<const WordEntry*, const WordEntry*>> changes;
};

// Writes the kept entries and then the loaded ones from `from` on, in place
// of the old list: the old list stays whole until the new one is complete.
// The bytes are written as they are made, never held whole. The lock keeps
// other trainers out, but not a sync engine, which renames another
// device's version over the list: the edited list replaces only the
// version that was read, else it is kept beside the list as a copy.
[[noreturn]] void WriteEditedList(Trainer& t, const KeptEntries& kept, const WordList& loaded,
                                  const FileVersion& read, int from) {
  Screen& s = t.screen;
  s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  s.ClearScreen();
  DrawTextPanel(s, 7, 14, 10, 68);
  s.SetColors(15, 1);
  s.SetCursorVisible(false);
  s.PrintAt(9, 15, "An edited file called " + t.fileName + " is being created.");
  const FileId file = t.files.OpenReplacement(t.fileName);
  EntryStream stream(t.files, file);
  for (const WordEntry* entry : kept.entries) stream.Add(*entry);
  for (int p = from; p <= loaded.Count(); ++p) stream.Add(loaded.Entry(p));
  stream.Finish();
  if (!t.files.CommitReplacementIfUnchanged(file, read)) KeepConflictCopy(t, file);
  t.files.CloseAll();
  if (t.pairsChanged) {
    PairChanges changes;
    for (const auto& [from, to] : kept.changes) {
      if (*from != *to) changes.emplace_back(*from, *to);
    }
    if (!changes.empty()) t.pairsChanged(WithoutListExtension(t.fileName), changes);
  }
  stress::KeepStressTrue(t.files.Directory(), t.fileName);
  s.PrintAt(12, 20, "Press <Enter> to return to the main menu.");
  t.console.WaitForOneOf("\r");
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace

void DrawReplacementStart(Trainer& t) {
  DrawHeader(t);
  t.screen.PrintAt(24, 20, "Type in the replacement word or phrase.");
  t.screen.SetForeground(15);
}

void EditList(Trainer& t) {
  const std::string typedName = PromptForListName(t, ListMode::Editing);
  // Held from before the list is read until it is written again (or the
  // flow is left), so that no pair another program adds meanwhile is lost.
  t.namePromptActive = false;
  t.fileName = typedName + ".rus";
  const FileLock lock = LockListForWriting(t);
  FileVersion read;
  const WordList loaded = LoadWordList(t, typedName, &read);
  // A list holding an expression that was cut on loading would lose the
  // rest of it when written back; it is refused from the loading screen.
  if (loaded.expressionsCut) ShowTooLongToEdit(t);
  Screen& s = t.screen;
  s.ClearScreen();
  s.SetScreenMode(GraphicsMode);
  s.SetCursorVisible(false);
  KeptEntries kept;
  // The walk never grows the list: every loaded entry is kept, replaced by
  // one pair or deleted.
  for (int p = 1; p <= loaded.Count(); ++p) {
    ShowEntry(t, loaded.Entry(p));
    switch (t.console.WaitForOneOf("KkDdFfCc\x1b")) {
      case 'K':
      case 'k':
        kept.entries.push_back(&loaded.Entry(p));
        break;
      case 'D':
      case 'd':
        break;
      case 'F':
      case 'f':
        WriteEditedList(t, kept, loaded, read, p);
      case 'C':
      case 'c':
        s.ClearScreen();
        t.listMode = ListMode::Editing;
        DrawReplacementStart(t);
        kept.replacements.push_back(EnterPair(t, EntryStart::FieldsOnly));
        kept.entries.push_back(&kept.replacements.back());
        kept.changes.emplace_back(&loaded.Entry(p), &kept.replacements.back());
        s.ClearScreen();
        break;
      default:
        GoTo(EntryPoint::FileManagementMenu);
    }
  }
  WriteEditedList(t, kept, loaded, read, loaded.Count() + 1);
}

}  // namespace zel
