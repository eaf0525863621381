// The common start of the three programs: the command line (--help,
// --version, --window, --terminal and nothing else), the choice of
// presenter, the signal handlers, and the one place where a program ends,
// with the terminal or window restored and a reason on standard error.
#pragma once

#include <functional>
#include <string_view>

#include "screen/console.h"

namespace zel {

struct ProgramInfo {
  std::string_view name;     // "zelvora2"
  std::string_view summary;  // one line for --help
};

int RunProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& body);

}  // namespace zel
