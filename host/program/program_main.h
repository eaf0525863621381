// The common start of the full-screen programs: the command line (see
// command_line.h), the choice of presenter, the signal handlers, and the
// one place where a program ends, with the terminal or window restored and
// a reason on standard error.
#pragma once

#include <functional>

#include "host/program/command_line.h"
#include "screen/console.h"

namespace zel {

// Parses the command line, answers --help and --version, reports a usage
// error (status 2), and otherwise runs `body` on a console of the chosen
// presenter with what the command line gave.
int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&, const ProgramArguments&)>& body);
// For a program without options of its own.
int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& body);

}  // namespace zel
