// Running another program as a child process and waiting for it: the
// command interpreter for the trainer and the copy, and the print spooler.
// Arguments always travel as separate strings, never pasted into a command
// line, so no file or directory name is ever read by a shell as syntax.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// What the child's standard output and error are connected to.
enum class ChildOutput {
  Inherited,      // the user's terminal: the child has the screen to itself
  Captured,       // both go to the parent's `onOutput`, as they arrive
  ErrorOnly,      // output discarded, error captured
  ErrorCaptured,  // the terminal is the child's, but its error is captured
};

struct ChildRun {
  // The program and its arguments; the program is looked up on the child's
  // PATH when it holds no "/". That PATH is `pathPrefix` and then the user's
  // PATH, without the current folder (unless this program lives there) and
  // without relative entries, so that no program is ever taken from the
  // folder of the user's files; the child's command interpreter searches
  // the same PATH.
  std::vector<std::string> arguments;
  // The child's working directory.
  std::string directory = ".";
  // Absolute directories put in front of the child's PATH.
  std::vector<std::string> pathPrefix;
  // Bytes given on the child's standard input (closed after them); when
  // `giveInput` is false the child reads the parent's standard input
  // (Inherited) or nothing (otherwise).
  bool giveInput = false;
  std::string input;
  // When set (with `giveInput`), the input after `input`: each call puts the
  // next piece into its argument and returns false when there is no more, so
  // that a large input never has to be held whole. A piece may throw to
  // abandon the run: the child is then ended before its input is closed,
  // and the exception goes on to the caller.
  std::function<bool(std::string&)> moreInput;
  ChildOutput output = ChildOutput::Inherited;
};

struct ChildResult {
  bool started = false;
  std::string startError;  // why the child could not be started
  int exitStatus = -1;     // 0-255, or 128 + signal for a child killed
  // What a child with its output or error captured wrote, up to the first
  // kMaxCaptured bytes (the rest is read and dropped).
  std::string captured;
};

inline constexpr size_t kMaxCaptured = 64 * 1024;

// Starts the child, feeds it, collects what it writes and waits for it.
// What the child writes is read until it has ended (a process it left
// behind may hold the pipe for ever). While an Inherited or ErrorCaptured
// child runs, Ctrl-C and Ctrl-\ reach the child only,
// as they do for a program started from a shell. An ending signal that
// reaches the launcher meanwhile (SIGTERM, SIGHUP, ...) is passed on to the
// child and what it started; once they have ended, the program ends with
// 128 + that signal (ProgramEnd) instead of returning.
ChildResult RunChild(const ChildRun& run,
                     const std::function<void(std::string_view)>& onOutput = {});

// The directory the running program was started from.
std::string OwnProgramDirectory();

}  // namespace zel
