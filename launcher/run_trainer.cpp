// Starting the trainer: the command interpreter runs the command line
// "zelvora2" with the user's terminal (or instead of the hidden window), and
// the launcher waits until it ends.
//
// The trainer is looked for beside the launcher first (the trainer that came
// with it), then along the user's PATH, and never in the current folder
// unless the launcher lives there: a file named zelvora2 among downloaded
// lists must not be run.
//
// What the command interpreter and the trainer write on standard error is
// caught rather than written over the launcher's screen. When the trainer
// cannot be started, or ends with a failure, the launcher says so on a
// screen of its own, with what was written, until a key is pressed;
// otherwise the menu, drawn again at once, would hide the reason. A trainer
// that runs and ends well shows nothing more than before.
#include <string>
#include <string_view>

#include "launcher/child_process.h"
#include "launcher/launcher.h"
#include "launcher/output_pane.h"
#include "screen/program_end.h"

namespace zel {
namespace {

// The command interpreter's statuses for a command it did not find, and
// for one it found but could not run.
constexpr int kCommandNotFound = 127;
constexpr int kCommandNotRunnable = 126;

// Ended on its own with a failure, not by Ctrl-C or another signal.
bool EndedWithFailure(int exitStatus) { return exitStatus != 0 && exitStatus < 128; }

// The first line of the report, in the frame at the top of the screen.
std::string Headline(int exitStatus) {
  if (exitStatus == kCommandNotFound) return "The trainer zelvora2 was not found.";
  if (exitStatus == kCommandNotRunnable) return "The trainer zelvora2 could not be run.";
  return "zelvora2 ended with status " + std::to_string(exitStatus) + ".";
}

void ReportFailure(Launcher& l, int exitStatus, std::string_view written) {
  Screen& s = l.screen;
  SetLauncherTextColour(l);
  s.ClearScreen();
  DrawLauncherBox(s, 4);
  const std::string headline = Headline(exitStatus);
  s.PrintAt(5, 40 - static_cast<int>(headline.size()) / 2, headline);
  OutputPane pane(l);
  if (exitStatus == kCommandNotFound) {
    pane.Add("It is looked for beside zelstart, in " + OwnProgramDirectory() +
             ",\nthen along PATH; never in the current folder.\n\n");
  }
  pane.Add(written);
  pane.Finish();
  AwaitKeyForTheMenu(l);
}

}  // namespace

void RunTrainer(Launcher& l) {
  ChildRun run;
  run.arguments = {"/bin/sh", "-c", "zelvora2"};
  run.directory = l.files.Directory();
  run.pathPrefix = {OwnProgramDirectory()};
  run.output = ChildOutput::ErrorCaptured;

  Presenter& presenter = l.console.presenter();
  presenter.SuspendForChild();
  const ChildResult result = RunChild(run);
  presenter.ResumeAfterChild();
  if (!result.started) {
    throw ProgramEnd{1, "cannot start the command interpreter: " + result.startError};
  }
  if (EndedWithFailure(result.exitStatus)) ReportFailure(l, result.exitStatus, result.captured);
}

}  // namespace zel
