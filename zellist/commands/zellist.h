// The zellist program: export, import and show of word lists, run on an
// argument list and three streams so that it can be driven in-process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace zel::zellist {

// Refused lines reported one by one; the rest are counted.
inline constexpr int kMaxReportedRefusals = 100;

// `args` without the program's name; returns the exit status.
int RunZellist(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace zel::zellist
