// The test's file choice, on the text screen: the name prompt (typed name in
// the panel at row 10 from column 51), the loading panel with its running
// count, and the refusal messages.
#include "trainer/testing/test_file.h"

#include <optional>

#include "trainer/shell/directory_listing.h"
#include "trainer/testing/testing_state.h"
#include "trainer/wordlists/damaged_list.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

// A ninth character wipes the name, so at most eight are ever kept.
constexpr size_t kWipeAtLength = 9;

// Also empties the test's list, so the old entries are gone as soon as the prompt appears, even
// when the user then presses Esc.
void DrawPrompt(Trainer& t) {
  Screen& screen = t.screen;
  screen.SetColors(0, 3);
  screen.ClearScreen();
  t.testing->list.entries.clear();
  screen.PrintAt(3, 23, "Choose the file to be tested.");
  screen.PrintLineAt(4, 21, "Don't enter the  .rus  extension.");
  screen.SetForeground(0);
  screen.PrintAt(24, 23, "Press <F1> to see the directory.");
  screen.SetForeground(15);
  DrawTextPanel(screen, 8, 12, 12, 63);
  screen.PrintAt(10, 22, "Enter file name or number: ");
  screen.MoveCursor(10, 51);
  screen.SetCursorVisible(true);
}

// The name as typed; empty when the user pressed Esc.
std::optional<std::string> TakeName(Trainer& t) {
  Screen& screen = t.screen;
  DrawPrompt(t);
  std::string typedName;
  int row = 10;
  int column = 51;
  for (;;) {
    if (typedName.size() >= kWipeAtLength) {
      DrawPrompt(t);
      typedName.clear();
      row = 10;
      column = 51;
    }
    const Key key = t.console.WaitKey();
    const bool redraw =
        IsF1(key) || (IsKey(key, kBackspace) && typedName.empty()) ||
        (IsControlKey(key) && !IsKey(key, kEsc) && !IsKey(key, kEnter) && !IsKey(key, kBackspace));
    if (IsF1(key)) ShowWordListDirectory(t);
    if (redraw) {
      DrawPrompt(t);
      typedName.clear();
      row = 10;
      column = 51;
      continue;
    }
    if (IsKey(key, kEsc)) return std::nullopt;
    if (IsKey(key, kEnter)) return typedName;
    if (IsKey(key, kBackspace)) {
      --column;
      screen.PrintAt(row, column, " ");
      screen.MoveCursor(row, column);
      typedName.pop_back();
      continue;
    }
    screen.MoveCursor(row, column);
    screen.PrintText(key.substr(0, 1));
    typedName.push_back(key[0]);
    row = screen.CursorRow();
    column = screen.CursorColumn();
  }
}

FileChoice Refuse(Trainer& t, int left, int column, const char* message) {
  Screen& screen = t.screen;
  // Matters for a list that is too long, whose file Load still has open.
  t.files.CloseAll();
  screen.SetColors(15, 3);
  screen.ClearScreen();
  DrawTextPanel(screen, 9, 11, left, 67);
  screen.SetColors(15, 1);
  screen.PrintAt(10, column, message);
  screen.MoveCursor(24, 22);
  screen.SetCursorVisible(false);
  screen.SetColors(0, 3);
  screen.PrintText("Press  <Esc>  to return to the menu.");
  screen.SetColors(15, 1);
  t.console.WaitForOneOf("\x1b");
  return FileChoice::NoListChosen;
}

FileChoice Load(Trainer& t, const std::string& typedName) {
  Screen& screen = t.screen;
  TestingState& s = *t.testing;
  screen.SetColors(15, 3);
  screen.ClearScreen();
  DrawTextPanel(screen, 9, 11, 28, 50);
  screen.SetColors(15, 1);
  screen.SetCursorVisible(false);
  screen.PrintLineAt(10, 32, "loading... ");
  const FileId file = t.files.OpenForReading(typedName + ".rus");
  // Esc inside a huge field abandons the load as Esc between entries does.
  struct Abandoned {};
  FieldReading reading;
  reading.poll = [&t] {
    if (IsKey(t.console.PollKey(), kEsc)) throw Abandoned{};
  };
  while (HasMoreFields(t.files, file)) {
    // A 201st entry is refused before it is kept; the list keeps its 200.
    // The rest is still read through, so that a list with conflict marks
    // is told as one, whatever its length.
    if (s.EntryCount() == kMaxTestEntries) {
      try {
        for (WordEntry rest; HasMoreFields(t.files, file);)
          ReadEntry(t.files, file, rest, &reading);
      } catch (const Abandoned&) {
        t.files.Close(file);
        return FileChoice::NoListChosen;
      }
      RefuseConflictMarks(t, reading, EntryPoint::TestDispatch);
      return Refuse(t, 13, 17, "You cannot test more than 200 words at a time.");
    }
    WordEntry entry;
    EntryRead read;
    try {
      read = ReadEntry(t.files, file, entry, &reading);
    } catch (const Abandoned&) {
      t.files.Close(file);
      return FileChoice::NoListChosen;
    }
    if (read == EntryRead::EndsInsideEntry) {
      RefuseConflictMarks(t, reading, EntryPoint::TestDispatch);
      ShowDamagedList(t, EntryPoint::TestDispatch);
    }
    s.list.entries.push_back(std::move(entry));
    const Key key = t.console.PollKey();
    if (IsKey(key, kEsc)) {
      t.files.Close(file);
      return FileChoice::NoListChosen;
    }
    screen.SetCursorVisible(false);
    screen.PrintLineAt(10, 45, " " + std::to_string(s.EntryCount()) + " ");
  }
  t.files.Close(file);
  RefuseConflictMarks(t, reading, EntryPoint::TestDispatch);
  if (s.EntryCount() < 4) return Refuse(t, 15, 20, "You must have at least 4 words in your file.");
  s.remainingRtoE = s.remainingEtoR = s.EntryCount();
  s.listName = typedName;
  return FileChoice::ListChosen;
}

}  // namespace

FileChoice ChooseTestFile(Trainer& t) {
  const std::optional<std::string> typedName = TakeName(t);
  if (!typedName) return FileChoice::PromptLeft;
  return Load(t, *typedName);
}

}  // namespace zel
