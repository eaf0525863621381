// Starting the trainer: the command interpreter runs the command line
// "zelvora2" with the user's terminal (or instead of the hidden window), and
// the launcher waits until it ends.
//
// The trainer is looked for beside the launcher first (the trainer that came
// with it), then along the user's PATH, and never in the current folder
// unless the launcher lives there: a file named zelvora2 among downloaded
// lists must not be run.
//
// When the trainer ends with a failure, what it wrote about it stays on the
// terminal until the user presses Enter; otherwise the menu, drawn again at
// once, would cover the reason before anyone could read it.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "host/program/signals.h"
#include "launcher/child_process.h"
#include "launcher/launcher.h"
#include "screen/program_end.h"

namespace zel {
namespace {

// Ended on its own with a failure, not by Ctrl-C or another signal.
bool EndedWithFailure(int exitStatus) { return exitStatus != 0 && exitStatus < 128; }

void WaitForEnterOnTerminal(int exitStatus) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return;
  // In a window the trainer had a window of its own; the terminal, if any,
  // is not where the user looks.
  const char* presenter = std::getenv("ZELVORA_PRESENTER");
  if (presenter && std::string_view(presenter) == "window") return;
  // Keys pressed while the trainer ended are not an answer to this prompt.
  tcflush(STDIN_FILENO, TCIFLUSH);
  const std::string prompt = "\nzelvora2 ended with status " + std::to_string(exitStatus) +
                             ". Press Enter to return to the menu.";
  [[maybe_unused]] ssize_t n = write(STDOUT_FILENO, prompt.data(), prompt.size());
  // The terminal is cooked again: a line comes at once. An ending signal
  // ends the launcher here as anywhere else.
  for (;;) {
    EndIfSignalled();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const nfds_t count = SignalWakeFd() >= 0 ? 2 : 1;
    if (poll(fds, count, -1) < 0) continue;
    if (count == 2 && fds[1].revents != 0) DrainSignalWake();
    if (fds[0].revents == 0) continue;
    char c = 0;
    if (read(STDIN_FILENO, &c, 1) != 1 || c == '\n') return;
  }
}

}  // namespace

void RunTrainer(Launcher& l) {
  ChildRun run;
  run.arguments = {"/bin/sh", "-c", "zelvora2"};
  run.directory = l.files.Directory();
  run.pathPrefix = {OwnProgramDirectory()};
  run.output = ChildOutput::Inherited;

  Presenter& presenter = l.console.presenter();
  presenter.SuspendForChild();
  const ChildResult result = RunChild(run);
  if (result.started && EndedWithFailure(result.exitStatus)) {
    WaitForEnterOnTerminal(result.exitStatus);
  }
  presenter.ResumeAfterChild();
  if (!result.started) {
    throw ProgramEnd{1, "cannot start the command interpreter: " + result.startError};
  }
}

}  // namespace zel
