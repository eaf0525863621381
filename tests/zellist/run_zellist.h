// zellist run in the test's own process, as a user runs it: its exit status
// and what it wrote to standard output and standard error.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "zellist/commands/zellist.h"

namespace zel::zellist {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline Outcome Zellist(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunZellist(args, in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace zel::zellist
