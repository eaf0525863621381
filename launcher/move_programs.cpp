// Moving the programs to another drive: two questions for the drives, then
// the copy command run by the command interpreter, whose output is shown
// from row 8 down. A copy that works returns to the menu at once; one that
// fails keeps its report on the screen until a key is pressed.
#include <string>

#include "launcher/child_process.h"
#include "launcher/host_copy.h"
#include "launcher/launcher.h"
#include "screen/cp437.h"
#include "screen/program_end.h"

namespace zel {
namespace {

constexpr int kOutputTop = 8;
constexpr int kOutputBottom = 24;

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

// What the copy writes, as screen text: UTF-8 where it is valid and CP437
// has the characters, otherwise the bytes with anything outside ASCII as
// "?"; control characters become blanks.
std::string ScreenText(std::string_view line) {
  std::string bytes;
  if (!Cp437FromUtf8(line, bytes)) {
    bytes.clear();
    for (char c : line) bytes.push_back(static_cast<unsigned char>(c) >= 128 ? '?' : c);
  }
  for (char& c : bytes) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return bytes;
}

// Shows the copy's output line by line as it arrives.
class OutputPane {
 public:
  explicit OutputPane(Launcher& l) : l_(l) {}
  void Add(std::string_view chunk) {
    pending_.append(chunk);
    for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
      Line(std::string_view(pending_).substr(0, end));
      pending_.erase(0, end + 1);
    }
    l_.console.Show();
  }
  void Finish() {
    if (!pending_.empty()) Line(pending_);
    pending_.clear();
  }

 private:
  void Line(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    l_.screen.PrintLine(ScreenText(line));
  }
  Launcher& l_;
  std::string pending_;
};

void RunCopyCommand(Launcher& l, const std::string& copyCommand) {
  const auto drives = ParseCopyCommand(copyCommand);
  if (!drives) return;
  Screen& s = l.screen;
  s.SetTextWindow(kOutputTop, kOutputBottom);
  s.MoveCursor(kOutputTop, 1);
  OutputPane pane(l);
  const ChildResult result = RunChild(HostCopyRun(*drives, l.files.Directory()),
                                      [&](std::string_view chunk) { pane.Add(chunk); });
  pane.Finish();
  s.ResetTextWindow();
  if (!result.started) {
    throw ProgramEnd{1, "cannot start the command interpreter: " + result.startError};
  }
  if (result.exitStatus != 0) {
    s.PrintAt(25, 23, "Press any key to return to the menu.");
    s.SetCursorVisible(false);
    l.console.WaitKey();
  }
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
