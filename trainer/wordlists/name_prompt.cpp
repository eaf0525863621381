// The list-name prompts, on the text screen, white on blue in a text panel
// with the hint lines above and below it.
#include "trainer/wordlists/name_prompt.h"

#include "trainer/shell/directory_listing.h"

namespace zel {
namespace {

const NamePromptLayout kNewListPrompt = {8,  12, 12, 68, "What do you want to name this file? ",
                                         16, 54};
const NamePromptLayout kEditPrompt = {8, 12, 12, 68, "Which file do you want to edit?  ", 22, 55};
const NamePromptLayout kAddPrompt = {8, 12, 10, 68, "Which file do you want to add to?  ", 22, 57};

// Draws the empty prompt and leaves the cursor at the input position.
void DrawPrompt(Trainer& t, const NamePromptLayout& layout) {
  Screen& s = t.screen;
  if (s.Mode() != TextMode) s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  s.ClearScreen();
  // While this is set, a failed open counts as an empty directory listing; LoadWordList and
  // MakeNewList clear it once they have a name.
  t.namePromptActive = true;
  ShowFileNameHints(t);
  DrawTextPanel(s, layout.top, layout.bottom, layout.left, layout.right);
  s.SetColors(15, 1);
  s.PrintAt(10, layout.promptColumn, layout.prompt);
  s.MoveCursor(10, layout.inputColumn);
  s.SetCursorVisible(true);
}

}  // namespace

std::string PromptForName(Trainer& t, const NamePromptLayout& layout) {
  Screen& s = t.screen;
  DrawPrompt(t, layout);
  std::string name;
  int row = 10;
  int column = layout.inputColumn;
  for (;;) {
    // Tested before the next key is awaited, so a ninth character is echoed and then wiped at once
    // with the rest.
    if (static_cast<int>(name.size()) > kMaxNameLength) {
      DrawPrompt(t, layout);
      name.clear();
      row = 10;
      column = layout.inputColumn;
    }
    const Key key = t.console.WaitKey();
    if (IsF1(key)) {
      ShowWordListDirectory(t);
      DrawPrompt(t, layout);
      name.clear();
      row = 10;
      column = layout.inputColumn;
    } else if (IsKey(key, kEsc)) {
      GoTo(EntryPoint::FileManagementMenu);
    } else if (IsKey(key, kBackspace)) {
      // Ignoring Backspace on an empty name keeps the cursor from moving left into the prompt
      // text.
      if (name.empty()) continue;
      --column;
      // Printing the blank moves the cursor on, so it is put back: after "ab" typed from column
      // 55, column 56 is blanked and typed over next.
      s.PrintAt(row, column, " ");
      s.MoveCursor(row, column);
      name.pop_back();
    } else if (IsKey(key, kEnter)) {
      return name;
    } else if (IsControlKey(key)) {
      // Tested last, so that F1, Backspace and Enter are handled before this leaves the prompt.
      GoTo(EntryPoint::FileManagementMenu);
    } else {
      s.PrintAt(row, column, key);
      name += key;
      row = s.CursorRow();
      column = s.CursorColumn();
    }
  }
}

std::string PromptForListName(Trainer& t, ListMode mode) {
  t.listMode = mode;
  switch (mode) {
    case ListMode::MakingNew:
      return PromptForName(t, kNewListPrompt);
    case ListMode::Editing:
      return PromptForName(t, kEditPrompt);
    case ListMode::Adding:
      return PromptForName(t, kAddPrompt);
  }
  return {};
}

}  // namespace zel
