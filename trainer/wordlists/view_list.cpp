// The view flow: its own name prompt, the loading, and the list on the
// graphics screen in pages of 16 entries (text rows 5 to 20): the English
// expression from column 7, a leader of full stops to column 42, and the
// Russian expression from column 44. Lists of any length are shown whole.
#include <string>

#include "screen/fit_text.h"
#include "trainer/shell/shown_russian.h"
#include "trainer/wordlists/flows.h"
#include "trainer/wordlists/load_word_list.h"
#include "trainer/wordlists/name_prompt.h"

namespace zel {
namespace {

const NamePromptLayout kViewPrompt = {8,  12, 10, 69, "Which file do you want to look at?  ",
                                      21, 56};
constexpr int kEntriesPerPage = 16;
constexpr int kFirstRow = 5;
// English and leader fill columns 7 to 42.
constexpr int kLeaderEnd = 36;
constexpr int kRussianColumns = LastColumnInside(615) - 44 + 1;

void DrawPageFrame(Trainer& t) {
  Screen& s = t.screen;
  s.SetForeground(7);
  DrawFramedPanel(s, 15, 30, 615, 300);
  s.PrintAt(2, 25, "You are looking at " + t.fileName);
  s.SetForeground(15);
}

// An expression longer than its column is shown cut: English to columns 7
// to 42, Russian from column 44 to the panel's edge.
void ShowEntryLine(Trainer& t, const WordEntry& entry, int row) {
  Screen& s = t.screen;
  const std::string_view english = FitColumns(entry.english, kLeaderEnd);
  s.PrintAt(row, 7, english);
  const int length = static_cast<int>(english.size());
  if (length < kLeaderEnd) s.PrintText(std::string(static_cast<size_t>(kLeaderEnd - length), '.'));
  TextPen pen = TextPen::At(row, 44);
  DrawPairRussian(t, t.fileName, entry, FitColumns(entry.russian, kRussianColumns), pen);
}

void ShowList(Trainer& t, const WordList& list) {
  Screen& s = t.screen;
  s.SetScreenMode(GraphicsMode);
  s.SetColors(15, 1);
  s.ClearScreen();
  s.SetColors(7, 1);
  s.PrintAt(2, 25, "You are looking at " + t.fileName);
  s.SetColors(15, 1);
  DrawFramedPanel(s, 15, 30, 615, 300);
  s.SetCursorVisible(false);
  int row = kFirstRow;
  for (int i = 1; i <= list.Count(); ++i) {
    ShowEntryLine(t, list.Entry(i), row);
    ++row;
    if (i % kEntriesPerPage == 0 && i < list.Count()) {
      s.SetForeground(7);
      s.PrintAt(24, 21, "Press <Enter> to see more vocabulary.");
      s.SetForeground(15);
      if (t.console.WaitForOneOf("\r\x1b") == kEsc) GoTo(EntryPoint::FileManagementMenu);
      DrawPageFrame(t);
      row = kFirstRow;
    }
  }
  s.SetForeground(7);
  s.PrintAt(24, 19, "Press <Enter> to return to the main menu.  ");
  s.SetForeground(15);
  t.console.WaitForOneOf("\r\x1b");
  GoTo(EntryPoint::FileManagementMenu);
}

}  // namespace

void ViewList(Trainer& t) {
  const std::string typedName = PromptForName(t, kViewPrompt);
  ShowList(t, LoadWordList(t, typedName));
}

}  // namespace zel
