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
// Every start is also paired with bare_cpp_program, the same yardstick
// written with the C++ library, which maps the shared C++ runtime as every
// C++ program does; with --vs OLD_BIN_DIR, also with the same program of an
// older build, so that a change is measured in the same run.
//
// Each line gives the medians of all and the median of the pair-by-pair
// ratios; goal: within 2x of bare_program.
//
// Usage: startup_bench [BIN_DIR] [--runs N] [--vs OLD_BIN_DIR]   (default 20 runs each)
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
#ifndef ZELVORA_BARE_CPP_PROGRAM
#define ZELVORA_BARE_CPP_PROGRAM "./bare_cpp_program"
#endif

namespace {

using zel_bench::Clock;
using zel_bench::Median;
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

// What a start is paired with: a name for the output and a program path.
struct Yardstick {
  std::string name;
  std::string path;
};

// Runs `measure(program)` and then `measure(yardstick)` for each yardstick,
// in turns, and prints one line; false when a run failed.
template <typename Measure>
bool Compare(const std::string& what, const std::string& program, int runs,
             const std::vector<Yardstick>& yardsticks, Measure measure,
             const char* goal = "within 2x of bare") {
  std::vector<double> own;
  std::vector<std::vector<double>> theirs(yardsticks.size());
  std::vector<std::vector<double>> ratios(yardsticks.size());
  // A first start of each that is not counted fills the caches.
  measure(program);
  for (const Yardstick& y : yardsticks) measure(y.path);
  for (int i = 0; i < runs; ++i) {
    const double a = measure(program);
    if (a < 0) {
      std::fprintf(stderr, "startup_bench: %s failed\n", what.c_str());
      return false;
    }
    own.push_back(a);
    for (size_t k = 0; k < yardsticks.size(); ++k) {
      const double b = measure(yardsticks[k].path);
      if (b < 0) {
        std::fprintf(stderr, "startup_bench: %s (%s) failed\n", what.c_str(),
                     yardsticks[k].name.c_str());
        return false;
      }
      theirs[k].push_back(b);
      ratios[k].push_back(a / b);
    }
  }
  std::printf("%-34s %6.2f ms", what.c_str(), Median(own));
  for (size_t k = 0; k < yardsticks.size(); ++k) {
    std::printf("  %s %5.2f ms ratio %.2f", yardsticks[k].name.c_str(), Median(theirs[k]),
                Median(ratios[k]));
  }
  std::printf("  (runs %d; goal: %s)\n", runs, goal);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const zel_bench::BuildComparison options =
      zel_bench::ParseBuildComparison(argc, argv, ZELVORA_BIN_DIR, 20);
  const std::string& bin = options.bin;
  const std::string& old = options.old;
  const int runs = options.runs;
  const std::string bare = ZELVORA_BARE_PROGRAM;
  const std::string bareCpp = ZELVORA_BARE_CPP_PROGRAM;
  bool ok = true;
  for (const Program& p : kPrograms) {
    std::vector<Yardstick> yardsticks = {{"bare", bare}, {"c++", bareCpp}};
    if (!old.empty()) yardsticks.push_back({"old", old + "/" + p.name});
    ok = Compare(std::string(p.name) + " first screen in a terminal", bin + "/" + p.name, runs,
                 yardsticks,
                 [&](const std::string& path) {
                   const bool yardstick = path == bare || path == bareCpp;
                   return yardstick ? TimeToText(path, {p.firstScreenText}, p.firstScreenText)
                                    : TimeToText(path, {}, p.firstScreenText);
                 }) &&
         ok;
  }
  // --speak against the same trainer without it. The audio goes to SDL's
  // disk driver writing to /dev/null, so that the device opens as one that
  // plays would, on any machine.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  const std::string trainer = bin + "/zelvora2";
  const std::string plain = trainer + " (without --speak)";
  ok = Compare(
           "zelvora2 --speak first screen", trainer, runs, {{"without", plain}},
           [&](const std::string& path) {
             return TimeToText(
                 trainer,
                 path == plain ? std::vector<std::string>{} : std::vector<std::string>{"--speak"},
                 "Press <Enter> to begin.");
           },
           "within 1.5x of without") &&
       ok;
  for (const Program& p : kPrograms) {
    std::vector<Yardstick> yardsticks = {{"bare", bare}, {"c++", bareCpp}};
    if (!old.empty()) yardsticks.push_back({"old", old + "/" + p.name});
    ok = Compare(std::string(p.name) + " --version", bin + "/" + p.name, runs, yardsticks,
                 TimeVersion) &&
         ok;
  }
  return ok ? 0 : 1;
}
