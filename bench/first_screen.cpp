// first_screen TEXT PROGRAM [ARG]...: starts PROGRAM in a pseudo-terminal of
// 80 x 25 (as startup_bench does), in an empty folder, waits until its
// output holds TEXT, prints the milliseconds that took, and kills it. A
// whole-process timer (/usr/bin/time, or hyperfine) around this then times
// a start to the first screen, such as zelvora2 with and without --speak.
// Exit status 1 when TEXT does not come within 5 s.
#include <cstdio>
#include <string>
#include <vector>

#include "pty_run.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: first_screen TEXT PROGRAM [ARG]...\n");
    return 2;
  }
  const std::vector<std::string> args(argv + 3, argv + argc);
  zel_bench::Run run(argv[2], args);
  if (!run.ok() || !run.WaitFor(argv[1], 5000)) return 1;
  std::printf("%.2f\n", zel_bench::MsSince(run.started()));
  return 0;
}
