// The launcher's one menu screen: an about text in the upper pane, the four
// actions in the lower pane, and the keys that choose them. After every
// action the whole screen is drawn again.
#include <string>

#include "launcher/launcher.h"
#include "screen/boxes.h"
#include "screen/program_end.h"

namespace zel {
namespace {

using namespace double_line;

// One line of fixed text and the 1-based screen cell where its first character goes.
struct Placed {
  int row;
  int column;
  const char* text;
};

constexpr Placed kAboutText[] = {
    {2, 16, "For DOS computers. Requires EGA or VGA graphics. "},
    {3, 8, "With this program you can create, edit and view files of Russian"},
    {4, 8, "expressions, idioms, words, verb tenses and anything else you might"},
    {5, 8, "might find in any Russian text or other book. You can then test"},
    {6, 8, "yourself by multiple choice or fill in. You can retest mistakes."},
    {7, 8, "Some vocabulary files are included. More are available."},
};

// The first line starts at column 29 because DrawMenuScreen prints a 21-character heading at
// column 8 of the same row: 8 + 21 = 29.
constexpr Placed kNewText[] = {
    {8, 29, "Multiple correct answers are OK; punctuation,"},
    {9, 8, "capitalization and spacing don't have to match the computer's;"},
    {10, 8, "and Russian letters are entered using a mostly phonetic keyboard."},
};

// Text only: the keys themselves are tested in RunLauncher, so a choice added or renumbered here
// must be changed there too.
constexpr Placed kChoices[] = {
    {14, 12, "You can do the following:"},
    {16, 20, "1.) Show the Russian instructions on your screen."},
    {17, 20, "2.) Print the Russian instructions."},
    {18, 20, "3.) Run the Zelvora program."},
    {19, 20, "4.) Move the programs to another disk drive."},
    {21, 20, "X.) Leave this menu and return to DOS or Windows."},
};

// Both ends are included; the menu passes 2 to kColumns - 1 and leaves the end columns for corners
// and junctions.
void HorizontalLine(Screen& screen, int row, int from, int to) {
  for (int column = from; column <= to; ++column) screen.PutChar(row, column, kHorizontal);
}

void VerticalSides(Screen& screen, int fromRow, int toRow) {
  for (int row = fromRow; row <= toRow; ++row) {
    screen.PutChar(row, 1, kVertical);
    screen.PutChar(row, kColumns, kVertical);
  }
}

// Does not return: RunLauncher has no return after calling it and relies on the throw to leave its
// loop.
void EndLauncher(Launcher& l) {
  l.screen.ClearScreen();
  l.console.Show();
  throw ProgramEnd{0, {}};
}

}  // namespace

Launcher::Launcher(Console& c, Files& f)
    : console(c), screen(c.screen), files(f), colourDisplay(c.presenter().ColourDisplay()) {
  // A character without a CP437 byte (a Cyrillic letter, say) is a key like
  // any other here: the menu and the drive questions beep at it.
  console.SetUnicodeKeys([](char32_t character) { return UnicodeKey(character); });
  // The handler leaves by throwing, so ShowInstructions and PrintInstructions open the document
  // without checking for an error. It captures nothing and so does not depend on the Launcher's
  // lifetime.
  files.SetFailureHandler([](int code) {
    std::string reason =
        code == kFileNotFound
            ? "cannot find the instructions document " + std::string(kInstructionsDocument)
            : "cannot read the instructions document " + std::string(kInstructionsDocument) +
                  " (code " + std::to_string(code) + ")";
    throw ProgramEnd{1, reason};
  });
}

void SetLauncherTextColour(Launcher& l) { l.screen.SetColors(15, l.colourDisplay ? 1 : 0); }

// Draws the border only; the caller writes its text in the middle row, as MovePrograms does with a
// box at row 7 and its question at row 8.
void DrawLauncherBox(Screen& screen, int topRow) {
  for (int column = 10; column <= 70; ++column) {
    screen.PutChar(topRow, column, kHorizontal);
    screen.PutChar(topRow + 2, column, kHorizontal);
  }
  screen.PutChar(topRow, 9, kTopLeft);
  screen.PutChar(topRow, 71, kTopRight);
  screen.PutChar(topRow + 2, 9, kBottomLeft);
  screen.PutChar(topRow + 2, 71, kBottomRight);
  screen.PutChar(topRow + 1, 9, kVertical);
  screen.PutChar(topRow + 1, 71, kVertical);
}

// Sets the text window, colours and cursor itself, because it follows actions that change them:
// the viewer, for one, leaves the cursor hidden and other colours set.
void DrawMenuScreen(Launcher& l) {
  Screen& s = l.screen;
  s.ResetTextWindow();
  s.SetColors(0, 3);
  s.ClearScreen();

  HorizontalLine(s, 1, 2, kColumns - 1);
  VerticalSides(s, 2, 12);
  s.PutChar(1, 1, kTopLeft);
  s.PutChar(1, kColumns, kTopRight);
  s.SetForeground(15);
  // Printed after the top line, since it replaces columns 34 to 46 of it.
  s.PrintAt(1, 34, " ZELVORA 2.0 ");
  s.SetForeground(0);

  HorizontalLine(s, 13, 2, kColumns - 1);
  HorizontalLine(s, 25, 2, kColumns - 1);
  VerticalSides(s, 14, 24);
  s.PutChar(13, 1, kTopLeft);
  s.PutChar(13, kColumns, kTopRight);
  s.PutChar(25, 1, kBottomLeft);
  s.PutChar(25, kColumns, kBottomRight);
  // The junctions go in after the corners of row 13, which share their cells; the other way round,
  // the corners would break the frame between the panes.
  s.PutChar(13, 1, kLeftJunction);
  s.PutChar(13, kColumns, kRightJunction);

  for (const Placed& line : kAboutText) s.PrintAt(line.row, line.column, line.text);
  s.SetForeground(4);
  s.PrintAt(8, 8, "NEW IN THIS VERSION: ");
  s.SetForeground(0);
  for (const Placed& line : kNewText) s.PrintAt(line.row, line.column, line.text);
  for (const Placed& line : kChoices) s.PrintAt(line.row, line.column, line.text);

  s.PrintAt(23, 24, "Enter your choice: ");
  // Column 44 is also where RunLauncher echoes the chosen digit, so the two must move together.
  s.MoveCursor(23, 44);
  s.SetCursorVisible(true);
}

// Handles one key per turn and has no normal return: the run ends by an exception, from
// EndLauncher or from an action that fails.
void RunLauncher(Launcher& l) {
  l.screen.SetScreenMode(TextMode);
  DrawMenuScreen(l);
  for (;;) {
    const Key key = l.console.WaitKey();
    if (IsKey(key, kEsc) || IsKey(key, 'X') || IsKey(key, 'x')) EndLauncher(l);
    const unsigned char first = FirstByte(key);
    if (first >= '1' && first <= '4') {
      l.screen.PrintAt(23, 44, std::string(1, static_cast<char>(first)));
    }
    if (IsKey(key, '1')) {
      SetLauncherTextColour(l);
      l.screen.ClearScreen();
      ShowInstructions(l);
    } else if (IsKey(key, '2')) {
      // Shows the echoed 2 before the printing starts, as PrintInstructions draws nothing of its
      // own.
      l.console.Show();
      PrintInstructions(l);
    } else if (IsKey(key, '3')) {
      l.screen.PrintAt(23, 44, "NOW LOADING");
      l.console.Show();
      RunTrainer(l);
    } else if (IsKey(key, '4')) {
      MovePrograms(l);
    } else {
      l.console.Beep();
      // Skips the redraw below, since a key that chose nothing has left the menu as it was.
      continue;
    }
    DrawMenuScreen(l);
  }
}

}  // namespace zel
