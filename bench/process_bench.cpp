// Measures the built trainer as a user meets it, in a pseudo-terminal of
// 80 x 25: the time from starting the process to the title screen's text in
// its output (median of 20 starts), and the CPU time it uses while it waits
// 10 seconds at the main menu.
//
// Usage: process_bench [path/to/zelvora2] [--quick]   (--quick: 5 starts, 2 s wait)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef ZELVORA_BIN_DIR
#define ZELVORA_BIN_DIR "."
#endif

#include "pty_run.h"

namespace {

using zel_bench::MsSince;
using zel_bench::Run;

constexpr const char* kTitleText = "Press <Enter> to begin.";
constexpr const char* kMenuText = "<2> do file management?";

int Fail(const char* what) {
  std::fprintf(stderr, "process_bench: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string program = std::string(ZELVORA_BIN_DIR) + "/zelvora2";
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      quick = true;
    } else {
      program = argv[i];
    }
  }
  const int starts = quick ? 5 : 20;
  const int waitMs = quick ? 2000 : 10000;

  std::vector<double> titleMs;
  for (int i = 0; i < starts; ++i) {
    Run run(program);
    if (!run.ok()) return Fail("cannot start the trainer in a pseudo-terminal");
    if (!run.WaitFor(kTitleText, 5000)) return Fail("the title screen did not appear");
    titleMs.push_back(MsSince(run.started()));
    run.Send("\x1b");
    int status = 0;
    double cpuMs = 0;
    if (!run.End(status, cpuMs)) return Fail("Esc at the title did not end the trainer");
  }
  std::sort(titleMs.begin(), titleMs.end());
  std::printf(
      "title screen after start: median %.1f ms of %d starts (fastest %.1f, slowest %.1f); goal: "
      "within 20 ms\n",
      titleMs[titleMs.size() / 2], starts, titleMs.front(), titleMs.back());

  Run run(program);
  if (!run.ok() || !run.WaitFor(kTitleText, 5000)) return Fail("the title screen did not appear");
  run.Send("\r");
  if (!run.WaitFor(kMenuText, 5000)) return Fail("the main menu did not appear");
  run.Drain(200);  // let the menu settle before the measured wait
  const std::optional<double> before = run.CpuMsSoFar();
  run.Drain(waitMs);
  const std::optional<double> after = run.CpuMsSoFar();
  run.Send("\x1b");
  int status = 0;
  double wholeRunMs = 0;
  if (!run.End(status, wholeRunMs)) return Fail("Esc at the main menu did not end the trainer");
  if (before && after) {
    std::printf(
        "CPU while waiting %d s at the main menu: %.2f ms; whole run (wait4 user+sys): %.1f ms; "
        "goal: under 10 ms\n",
        waitMs / 1000, *after - *before, wholeRunMs);
  } else {
    std::printf(
        "CPU of a run that waits %d s at the main menu (wait4 user+sys): %.1f ms; goal: under 10 "
        "ms for the wait\n",
        waitMs / 1000, wholeRunMs);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0
             ? 0
             : Fail("the trainer did not end with status 0");
}
