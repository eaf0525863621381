// zelstart, the launcher: the about screen with its menu, the instructions
// viewer and printer, starting the trainer and copying the programs to
// another drive. Every screen is the 80 x 25 text screen, in 1-based rows
// and columns.
#pragma once

#include <string>
#include <string_view>

#include "host/files/files.h"
#include "screen/console.h"

namespace zel {

// The name of the instructions document, found in the current directory or
// among the installed data files.
inline constexpr std::string_view kInstructionsDocument = "zelvora2.doc";

struct Launcher {
  // Takes the display's kind from the presenter and puts the launcher's
  // failure handling in force on `files`: a file failure ends the launcher
  // with a one-line reason.
  Launcher(Console& console, Files& files);

  Console& console;
  Screen& screen;
  Files& files;
  // False on a monochrome display: the viewer and the moving screens are
  // then white on black instead of white on blue.
  bool colourDisplay = true;
  // The drives of the last move and the command line built for it.
  char sourceDrive = 0;
  char targetDrive = 0;
  std::string copyCommand;
};

// The whole run: the menu until Esc or X.
void RunLauncher(Launcher& l);

void DrawMenuScreen(Launcher& l);
void SetLauncherTextColour(Launcher& l);
// The small double-line frame of the moving screens, rows topRow to
// topRow + 2, columns 9 to 71.
void DrawLauncherBox(Screen& screen, int topRow);

void ShowInstructions(Launcher& l);
void PrintInstructions(Launcher& l);
void RunTrainer(Launcher& l);
void MovePrograms(Launcher& l);

// The command line that copies every file from one drive to another, as
// the user's choice of drives reads: "copy A:*.* C:".
std::string BuildCopyCommand(char sourceDrive, char targetDrive);

}  // namespace zel
