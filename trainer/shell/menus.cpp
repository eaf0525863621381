// Start-up, the title screen and the two menus. All on the text screen.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "screen/program_end.h"
#include "trainer/shell/panel_screen.h"
#include "trainer/shell/trainer.h"
#include "trainer/testing/run_testing.h"
#include "trainer/wordlists/flows.h"

namespace zel {
namespace {

void TitleScreen(Trainer& t) {
  Screen& s = t.screen;
  s.ClearScreen();
  DrawTextPanel(s, 5, 19, 12, 65);
  s.SetColors(15, 1);
  s.PrintAt(7, 25, "Zelvora 2.0");
  s.SetForeground(15);
  s.PutChar(17, 12, 204);
  for (int column = 13; column <= 64; ++column) s.PutChar(17, column, 205);
  s.PutChar(17, 65, 185);
  s.PrintAt(18, 28, "Press <Enter> to begin.");
  s.SetColors(15, 3);
  if (t.console.WaitForOneOf("\r\x1b") == kEsc) {
    s.ClearScreen();
    throw ProgramEnd{0, {}};
  }
}

// The notice's text in lines of at most `width` characters, broken at
// blanks (a longer word is cut), at most `most` lines.
std::vector<std::string> NoticeLines(std::string_view text, size_t width, size_t most) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < most) {
    size_t cut = text.size() <= width ? text.size() : text.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) cut = std::min(width, text.size());
    lines.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return lines;
}

void StartNotice(Trainer& t) {
  if (!t.startNotice) return;
  const std::string notice = t.startNotice();
  if (notice.empty()) return;
  const std::vector<std::string> lines = NoticeLines(notice, 56, 4);
  std::vector<PanelLine> panel;
  for (size_t k = 0; k < lines.size(); ++k)
    panel.push_back({static_cast<int>(9 + k), 13, lines[k]});
  panel.push_back({15, 29, "Press <Enter> to go on."});
  DrawPanelScreen(t.screen, {7, 17, 10, 71}, panel);
  t.screen.SetColors(15, 3);
  t.console.WaitForOneOf("\r\x1b");
}

}  // namespace

void StartUp(Trainer& t) {
  Screen& s = t.screen;
  s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  TitleScreen(t);
  StartNotice(t);
  s.ClearScreen();
  DrawTextPanel(s, 8, 12, 8, 72);
  s.MoveCursor(10, 15);
  s.SetColors(15, 1);
  s.PrintText("I'm loading the Russian letters. Please be patient.");
  s.SetColors(15, 3);
  t.console.Show();
  LoadGlyphs(t.files, t.glyphs);
  GoTo(EntryPoint::MainMenu);
}

void MainMenu(Trainer& t) {
  Screen& s = t.screen;
  for (;;) {
    t.files.CloseAll();
    s.SetColors(15, 3);
    s.ClearScreen();
    DrawTextPanel(s, 5, 18, 12, 68);
    s.PrintAt(8, 20, "Do you want to");
    s.PrintAt(10, 30, "<1> test yourself?");
    s.PrintAt(12, 30, "<2> do file management?");
    s.PrintAt(14, 30, "<Esc> quit?");
    s.SetCursorVisible(false);
    switch (t.console.WaitForOneOf("12\x1b")) {
      case '1':
        RunTesting(t);
        break;
      case '2':
        GoTo(EntryPoint::FileManagementMenu);
      default:
        s.ClearScreen();
        throw ProgramEnd{0, {}};
    }
  }
}

void FileManagementMenu(Trainer& t) {
  Screen& s = t.screen;
  t.files.CloseAll();
  s.SetScreenMode(TextMode);
  s.SetColors(15, 3);
  s.ClearScreen();
  DrawTextPanel(s, 5, 20, 12, 68);
  s.SetColors(15, 1);
  s.PrintAt(7, 20, "Do you want to ");
  s.PrintAt(9, 30, "<1> make a new word list?");
  s.PrintAt(11, 30, "<2> edit an existing word list?");
  s.PrintAt(13, 30, "<3> add to an existing word list?");
  s.PrintAt(15, 30, "<4> look at a word list?");
  s.PrintAt(17, 30, "<Esc> quit?");
  s.SetCursorVisible(false);
  switch (t.console.WaitForOneOf("1234\x1b")) {
    case '1':
      MakeNewList(t);
      break;
    case '2':
      EditList(t);
      break;
    case '3':
      AddToList(t);
      break;
    case '4':
      ViewList(t);
      break;
    default:
      GoTo(EntryPoint::MainMenu);
  }
  // Every flow ends by going to a menu; one that returns comes back here.
  GoTo(EntryPoint::FileManagementMenu);
}

void RunTrainer(Trainer& t) {
  EntryPoint next = EntryPoint::MainMenu;
  try {
    StartUp(t);
  } catch (const Transfer& transfer) {
    next = transfer.to;
  }
  for (;;) {
    try {
      switch (next) {
        case EntryPoint::FileManagementMenu:
          FileManagementMenu(t);
          break;
        case EntryPoint::NewListPrompt:
          MakeNewList(t);
          GoTo(EntryPoint::FileManagementMenu);
        case EntryPoint::MainMenu:
        case EntryPoint::TestDispatch:  // only a testing visit goes there
          MainMenu(t);
          break;
      }
    } catch (const Transfer& transfer) {
      next = transfer.to;
    } catch (const std::bad_alloc&) {
      // A list too large for the memory there is (viewing and editing hold
      // every entry): the end of the program, with a reason the user can
      // act on, not an abort.
      t.files.CloseAll();
      throw ProgramEnd{1, "not enough memory to hold the list " + t.fileName};
    }
  }
}

}  // namespace zel
