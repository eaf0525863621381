// Standard output at a program's end, as GNU programs treat it (gnulib's
// close_stdout): output that could not be written is a failure, said on
// standard error, however well the rest went. The same in all four
// programs, --help and --version included.
#pragma once

#include <string>
#include <string_view>

namespace zel {

// The line that says so: "PROGRAM: cannot write standard output: REASON".
std::string StandardOutputFailure(std::string_view program, int error);

// Flushes the C standard output; when that or an earlier write to it
// failed, writes StandardOutputFailure on standard error and gives 1 for a
// `status` of 0 (any other status stands).
int CheckStandardOutput(std::string_view program, int status);

}  // namespace zel
