// Start-up of the shipped programs against a program that links nothing,
// measured in turns (program, yardstick, program, ...) in one run so that
// the ratios hold on a busy machine:
//
//   - the time from starting zelvora2, zelstart and zelconv in a
//     pseudo-terminal of 80 x 25 to the text of their first screen, against
//     bare_program writing the same text;
//   - the time of "PROGRAM --version" (start to end, output to /dev/null),
//     against "bare_program --version".
//
// Each line gives the medians of both and the median of the pair-by-pair
// ratios; goal: within 2x.
//
// Usage: startup_bench [BIN_DIR] [--runs N]   (default 20 pairs each)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pty_run.h"

#ifndef ZELVORA_BIN_DIR
#define ZELVORA_BIN_DIR "."
#endif
#ifndef ZELVORA_BARE_PROGRAM
#define ZELVORA_BARE_PROGRAM "./bare_program"
#endif

namespace {

using zel_bench::Clock;
using zel_bench::MsSince;
using zel_bench::Run;

struct Program {
  const char* name;
  const char* firstScreenText;
};

constexpr Program kPrograms[] = {
    {"zelvora2", "Press <Enter> to begin."},
    {"zelstart", "Enter your choice:"},
    {"zelconv", "Type file number and press Enter:"},
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Milliseconds from the start to the text in the pseudo-terminal, or a
// negative number when it does not come. The program is then killed: how it
// ends is not measured.
double TimeToText(const std::string& program, const std::vector<std::string>& args,
                  const char* text) {
  Run run(program, args);
  if (!run.ok() || !run.WaitFor(text, 5000)) return -1;
  return MsSince(run.started());
}

// Milliseconds from the start to the end of PROGRAM --version, or a
// negative number when it fails.
double TimeVersion(const std::string& program) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), "--version", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  const double ms = MsSince(start);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// Runs `measure(true)` (the program) and `measure(false)` (the yardstick) in
// turns and prints one line; false when a run failed.
template <typename Measure>
bool Compare(const std::string& what, int runs, Measure measure) {
  std::vector<double> program;
  std::vector<double> bare;
  std::vector<double> ratios;
  measure(true);  // a first start of each that is not counted fills the caches
  measure(false);
  for (int i = 0; i < runs; ++i) {
    const double a = measure(true);
    const double b = measure(false);
    if (a < 0 || b < 0) {
      std::fprintf(stderr, "startup_bench: %s failed\n", what.c_str());
      return false;
    }
    program.push_back(a);
    bare.push_back(b);
    ratios.push_back(a / b);
  }
  std::printf("%-34s %6.2f ms  bare %5.2f ms  ratio %.2f (pairs %d; goal: within 2x)\n",
              what.c_str(), Median(program), Median(bare), Median(ratios), runs);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin = ZELVORA_BIN_DIR;
  int runs = 20;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      bin = argv[i];
    }
  }
  const std::string bare = ZELVORA_BARE_PROGRAM;
  bool ok = true;
  for (const Program& p : kPrograms) {
    const std::string path = bin + "/" + p.name;
    ok = Compare(std::string(p.name) + " first screen in a terminal", runs,
                 [&](bool real) {
                   return real ? TimeToText(path, {}, p.firstScreenText)
                               : TimeToText(bare, {p.firstScreenText}, p.firstScreenText);
                 }) &&
         ok;
  }
  for (const Program& p : kPrograms) {
    const std::string path = bin + "/" + p.name;
    ok = Compare(std::string(p.name) + " --version", runs,
                 [&](bool real) { return TimeVersion(real ? path : bare); }) &&
         ok;
  }
  return ok ? 0 : 1;
}
