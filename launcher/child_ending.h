// Waiting for a child process while the launcher may be asked to end. An
// ending signal (SIGTERM, SIGHUP, ...) that reaches the launcher while a
// child runs is passed on to the child and every process it started (the
// trainer under the command interpreter, the copies of the copy script);
// the launcher waits until they have ended, so that the trainer has put the
// terminal back before the launcher does, and then ends with 128 + signal.
#pragma once

#include <sys/types.h>

#include <vector>

namespace zel {

// The processes started by `pid`, their children and so on, as the
// process table shows them now.
std::vector<pid_t> ProcessesBelow(pid_t pid);

// A status from waitpid as 0 to 255, or 128 + the signal that ended the
// process; -1 for anything else.
int ExitStatusOf(int status);

// Waits for the child `pid` to end and returns its status (0 to 255, or
// 128 + the signal that ended it; -1 when it cannot be waited for). When
// the launcher is asked to end meanwhile, it ends the child as above and
// ends the program (ProgramEnd) instead of returning.
int WaitForChildUnlessEnded(pid_t pid);

// Passes `signal` on to the child `pid` and every process below it, waits
// a few seconds for all of them to end (then kills what is left), and ends
// the program with 128 + `signal`. The launcher must have no other
// children.
[[noreturn]] void EndWithChild(pid_t pid, int signal);

}  // namespace zel
