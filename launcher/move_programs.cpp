// Moving the programs to another drive: two questions for the drives, then
// the copy command run by the command interpreter, whose output is shown
// from row 8 down, and the lists' history taken along. A copy that works
// returns to the menu at once; one that fails, or leaves a history file,
// keeps its report on the screen until a key is pressed.
#include <string>

#include "launcher/child_process.h"
#include "launcher/history_move.h"
#include "launcher/host_copy.h"
#include "launcher/launcher.h"
#include "launcher/output_pane.h"
#include "screen/program_end.h"

namespace zel {
namespace {

// The drive letter a key answers with, or 0 for a key that is no drive.
char DriveForKey(const Key& key) {
  unsigned char c = FirstByte(key);
  if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
  return c >= 'A' && c <= 'D' ? static_cast<char>(c) : 0;
}

// Waits for a drive letter, beeping at other keys; 0 for Esc.
char AskDrive(Launcher& l) {
  for (;;) {
    const Key key = l.console.WaitKey();
    if (IsKey(key, kEsc)) return 0;
    if (const char drive = DriveForKey(key)) return drive;
    l.console.Beep();
  }
}

void RunCopyCommand(Launcher& l, const std::string& copyCommand) {
  const auto drives = ParseCopyCommand(copyCommand);
  if (!drives) return;
  ChildResult result;
  HistoryMove history;
  {
    OutputPane pane(l);
    result = RunChild(HostCopyRun(*drives, l.files.Directory()),
                      [&](std::string_view chunk) { pane.Add(chunk); });
    pane.Finish();
    if (result.started) {
      history =
          MoveHistory(DriveFolder(drives->source), DriveFolder(drives->target), drives->target);
      for (const std::string& line : history.lines) pane.Add(line + "\n");
    }
  }
  if (!result.started) {
    throw ProgramEnd{1, "cannot start the command interpreter: " + result.startError};
  }
  if (result.exitStatus != 0 || history.noteworthy) AwaitKeyForTheMenu(l);
}

}  // namespace

std::string BuildCopyCommand(char sourceDrive, char targetDrive) {
  return std::string("copy ") + sourceDrive + ":*.* " + targetDrive + ":";
}

void MovePrograms(Launcher& l) {
  Screen& s = l.screen;
  char& sourceDrive = l.sourceDrive;
  char& targetDrive = l.targetDrive;
  do {
    s.ClearScreen();
    DrawLauncherBox(s, 7);
    s.PrintAt(8, 22, "Which disk drive are you using now?   ");
    sourceDrive = AskDrive(l);
    if (!sourceDrive) return;
    s.PrintAt(8, 60, std::string(1, sourceDrive));

    DrawLauncherBox(s, 13);
    s.PrintAt(14, 14, "Which disk drive do you want the programs moved to?  ");
    s.MoveCursor(14, 67);
    s.SetCursorVisible(true);
    targetDrive = AskDrive(l);
    if (!targetDrive) return;
    s.PrintAt(14, 67, std::string(1, targetDrive));
  } while (targetDrive == sourceDrive);

  l.copyCommand = BuildCopyCommand(sourceDrive, targetDrive);
  SetLauncherTextColour(l);
  s.ClearScreen();
  DrawLauncherBox(s, 4);
  s.PrintAt(5, 26, "I'm now moving the files...");
  s.MoveCursor(8, 1);
  s.SetCursorVisible(false);
  l.console.Show();
  RunCopyCommand(l, l.copyCommand);
}

}  // namespace zel
