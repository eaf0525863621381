// Ending a program from anywhere: thrown, caught once at the program's top,
// where the host restores the screen and returns `status` to the system.
#pragma once

#include <string>

namespace zel {

struct ProgramEnd {
  int status = 0;
  std::string reason;  // one line for standard error; empty for a normal end
};

}  // namespace zel
