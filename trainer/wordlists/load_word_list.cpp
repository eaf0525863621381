// LoadWordList, on the text screen: the panel at rows 9 to 11, columns 28
// to 50, with "loading..." and the count of entries read so far.
#include "trainer/wordlists/load_word_list.h"

#include <algorithm>

#include "trainer/wordlists/damaged_list.h"
#include "wordfile/field_reader.h"

namespace zel {

std::string NumberText(int number) { return " " + std::to_string(number) + " "; }

void ShowLoadingCount(Screen& s, int count) {
  // Inside the panel, whose right edge is column 50: a count too long for
  // columns 42 to 49 loses its trailing blank, then starts further left.
  std::string text = NumberText(count);
  constexpr int kColumn = 42, kLastInside = 49;
  if (kColumn + static_cast<int>(text.size()) - 1 > kLastInside) text.pop_back();
  const int column = std::min(kColumn, kLastInside + 1 - static_cast<int>(text.size()));
  s.SetColors(15, 1);
  s.PrintAt(10, column, text);
}

void TakeKeysWhileReading(Trainer& t) {
  if (IsKey(t.console.PollKey(), kEsc)) {
    t.files.CloseAll();
    GoTo(EntryPoint::FileManagementMenu);
  }
}

WordList LoadWordList(Trainer& t, std::string_view typedName, FileVersion* read) {
  Screen& s = t.screen;
  if (s.Mode() != TextMode) s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  s.ClearScreen();
  // From here a failure to open is a list that does not exist, not an empty
  // directory listing.
  t.namePromptActive = false;
  t.fileName = std::string(typedName) + ".rus";
  const FileId file = t.files.OpenForReading(t.fileName);

  DrawTextPanel(s, 9, 11, 28, 50);
  s.SetCursorVisible(false);
  s.PrintAt(10, 31, "loading...");
  // Keys pressed while the list loads are taken, also inside a huge field.
  FieldReading reading;
  reading.poll = [&t] { TakeKeysWhileReading(t); };
  WordList list;
  while (HasMoreFields(t.files, file)) {
    WordEntry entry;
    if (ReadEntry(t.files, file, entry, &reading) == EntryRead::EndsInsideEntry) {
      RefuseConflictMarks(t, reading, EntryPoint::FileManagementMenu);
      ShowDamagedList(t, EntryPoint::FileManagementMenu);
    }
    list.entries.push_back(std::move(entry));
    TakeKeysWhileReading(t);
    ShowLoadingCount(s, list.Count());
  }
  RefuseConflictMarks(t, reading, EntryPoint::FileManagementMenu);
  if (read) *read = t.files.VersionOfOpen(file);
  t.files.CloseAll();
  list.expressionsCut = reading.cut;
  return list;
}

}  // namespace zel
