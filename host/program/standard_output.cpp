// Standard output checked once a program is done with it.
#include "host/program/standard_output.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace zel {

std::string StandardOutputFailure(std::string_view program, int error) {
  std::string reason = error != 0 ? std::strerror(error) : "a write failed";
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return std::string(program) + ": cannot write standard output: " + reason + "\n";
}

int CheckStandardOutput(std::string_view program, int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout)) return status;
  std::fputs(StandardOutputFailure(program, error).c_str(), stderr);
  return status == 0 ? 1 : status;
}

}  // namespace zel
