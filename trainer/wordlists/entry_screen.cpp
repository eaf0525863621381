// The entry screen, on the graphics screen in text rows and columns: the
// English line at row 7 and the Russian line at row 13, each from column 40
// over an underline of 33 cells (columns 40 to 72), with an "_" standing in
// the cell where the next character goes.
#include "trainer/wordlists/entry_screen.h"

#include <string>

#include "trainer/cyrillic/phonetic_keyboard.h"
#include "trainer/shell/panel_screen.h"
#include "trainer/wordlists/edit_list.h"
#include "trainer/wordlists/list_lock.h"
#include "trainer/wordlists/pair_confirmation.h"
#include "wordfile/entry_writer.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

constexpr int kFieldColumn = 40;
constexpr int kEnglishRow = 7;
constexpr int kRussianRow = 13;
const std::string kUnderline(33, static_cast<char>(196));

bool TooLong(const std::string& expression) {
  return static_cast<int>(expression.size()) > kMaxExpressionLength;
}

[[noreturn]] void Leave() { GoTo(EntryPoint::FileManagementMenu); }

// Steps 1 to 3: the cleared screen with its header and the status line.
void DrawHeaderAndStatus(Trainer& t) {
  Screen& s = t.screen;
  s.ClearScreen();
  s.SetForeground(7);
  s.SetCursorVisible(false);
  if (t.listMode == ListMode::MakingNew) {
    s.PrintAt(2, 20, "This file will be called:    " + t.fileName);
  } else if (t.listMode == ListMode::Adding) {
    s.PrintAt(2, 22, "  You are adding to:   " + t.fileName);
  }
  s.PrintAt(24, 12, "        <Esc> = save file and go to main menu        ");
}

// The message shown in place of the entry screen once a list is full.
[[noreturn]] void ShowListFull(Trainer& t, const OpenList& list) {
  const std::string full =
      "This list is full: it holds " + std::to_string(list.entryCount) + " entries.";
  DrawPanelScreen(t.screen, {6, 15, 12, 68},
                  {{8, 21, full},
                   {9, 23, "Start a new list for more words."},
                   {12, 28, "Press <Esc> to continue."}});
  t.console.WaitForOneOf("\x1b");
  Leave();
}

// The too-long screen. Esc leaves; Enter comes back to a cleared graphics
// screen, and the pair being typed is dropped either way.
void ShowTooLong(Trainer& t) {
  Screen& s = t.screen;
  s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  s.ClearScreen();
  DrawTextPanel(s, 8, 12, 12, 67);
  s.SetColors(15, 1);
  s.PrintAt(10, 18, "Your expression cannot exceed 32 characters.");
  s.SetColors(0, 3);
  s.PrintAt(24, 28, "Press <Enter> to continue.");
  s.SetColors(15, 1);
  if (t.console.WaitForOneOf("\r\x1b") == kEsc) Leave();
  s.SetScreenMode(GraphicsMode);
  s.SetColors(15, 1);
  s.ClearScreen();
}

void DrawField(Screen& s, int row, const char* prompt) {
  s.SetColors(11, 1);
  s.PrintAt(row, 7, prompt);
  s.PrintAt(row + 1, kFieldColumn, kUnderline);
  s.SetColors(15, 1);
}

enum class LineEnd { Done, TooLong, Dropped };

LineEnd TypeEnglish(Trainer& t, std::string& english) {
  Screen& s = t.screen;
  int column = kFieldColumn;
  s.PutChar(kEnglishRow, column, '_');
  for (;;) {
    if (TooLong(english)) return LineEnd::TooLong;
    const Key key = t.console.WaitKey();
    if (IsKey(key, kEnter)) {
      if (!english.empty()) break;
    } else if (IsKey(key, kBackspace)) {
      if (english.empty()) continue;
      s.PutChar(kEnglishRow, column, ' ');
      --column;
      s.PutChar(kEnglishRow, column, '_');
      english.pop_back();
    } else if (IsKey(key, kEsc)) {
      Leave();
    } else if (IsKey(key, ',') || IsControlKey(key) || key.size() != 1 ||
               WouldOpenQuotedField(english, key[0])) {
      // The comma separates fields, and a leading double quote would start
      // a quoted field: neither could be read back.
    } else {
      s.PutChar(kEnglishRow, column, static_cast<uint8_t>(key[0]));
      english += key;
      ++column;
      s.PutChar(kEnglishRow, column, '_');
    }
  }
  s.PutChar(kEnglishRow, column, ' ');
  return LineEnd::Done;
}

LineEnd TypeRussian(Trainer& t, std::string& russian) {
  Screen& s = t.screen;
  RussianLayoutKeys layoutKeys(t.console);
  RussianField field;
  field.row = kRussianRow;
  field.column = kFieldColumn;
  field.glyphY = 14 * (kRussianRow - 1) + 1;
  s.PutChar(kRussianRow, field.column, '_');
  for (;;) {
    if (TooLong(field.text)) return LineEnd::TooLong;
    const Key key = t.console.WaitKey();
    if (IsKey(key, kEnter)) {
      if (!field.text.empty()) break;
    } else if (IsKey(key, kBackspace)) {
      if (!field.text.empty()) EraseRussianLetter(s, field);
    } else if (IsKey(key, kEsc)) {
      return LineEnd::Dropped;
    } else if (key.size() == 1 && CodeForPhoneticKey(key[0]) == '"' &&
               WouldOpenQuotedField(field.text, '"')) {
      // A leading double quote would start a quoted field.
    } else {
      TypeRussianKey(s, t.glyphs, key, field);
    }
  }
  russian = field.text;
  return LineEnd::Done;
}

enum class Confirmation { Yes, No };

Confirmation Confirm(Trainer& t, const std::string& english, const std::string& russian) {
  DrawPairConfirmation(t, english, russian);
  switch (t.console.WaitForOneOf("\rNn\x1b")) {
    case kEnter:
      return Confirmation::Yes;
    case kEsc:
      Leave();
    default:
      return Confirmation::No;
  }
}

}  // namespace

WordEntry EnterPair(Trainer& t, EntryStart start, OpenList* list) {
  Screen& s = t.screen;
  for (;;) {
    if (list && list->entryCount >= kMaxListEntries) ShowListFull(t, *list);
    if (start == EntryStart::WholeScreen) DrawHeaderAndStatus(t);
    // After a dropped pair the screen starts whole again, also in Editing
    // (then without a header).
    start = EntryStart::WholeScreen;
    DrawFramedPanel(s, 15, 30, 615, 223);
    DrawField(s, kEnglishRow, "Type English word or expression: ");

    std::string english;
    std::string russian;
    LineEnd end = TypeEnglish(t, english);
    if (end == LineEnd::Done) {
      DrawKeyboardLegend(s, t.glyphs);
      DrawField(s, kRussianRow, "Type Russian word or expression: ");
      end = TypeRussian(t, russian);
    }
    if (end == LineEnd::Dropped) continue;
    if (end == LineEnd::TooLong) {
      ShowTooLong(t);
      if (t.listMode == ListMode::Editing) {
        DrawReplacementStart(t);
        start = EntryStart::FieldsOnly;
      }
      continue;
    }
    if (Confirm(t, english, russian) == Confirmation::No) continue;
    if (t.russianShown) t.russianShown(t.fileName, WordEntry{english, russian});
    if (t.listMode == ListMode::Editing || !list) return WordEntry{english, russian};
    // A list replaced under the flow by a program that takes no lock: the
    // pair would go to the old file and be lost, so it is not claimed saved.
    if (!t.files.StillNamed(list->file, t.fileName)) ShowListInUse(t);
    WriteEntry(t.files, list->file, english, russian, list->closing);
    list->closing.clear();
    ++list->entryCount;
  }
}

}  // namespace zel
