// The zellist program: export, import and show of word lists, run on an
// argument list and three streams so that it can be driven in-process.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "zellist/commands/command_line.h"

namespace zel::zellist {

// Refused lines reported one by one; the rest are counted.
inline constexpr int kMaxReportedRefusals = 100;

// `args` without the program's name; returns the exit status.
int RunZellist(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

// `args` parsed and handed to `run` under zellist's exit statuses and
// reports (2 for a usage error, 1 for a command that stopped or ran out of
// memory). A caller that runs one command only links that one in: the web
// page, which imports text and nothing else.
int RunZellistCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::function<void(const CommandLine&)>& run);

}  // namespace zel::zellist
