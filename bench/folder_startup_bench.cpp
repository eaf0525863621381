// The trainer's start in a full folder: the time from Enter at the title
// screen to the main menu (the Russian letters loaded in between), in a
// pseudo-terminal of 80 x 25, with 100, 1,000 and 10,000 files in the
// folder it starts in. A start in a folder that holds many files (a sync
// folder, downloaded lists) should cost about what a start in an empty
// one does.
//
// Each figure is the median of the runs; with --vs OLD_BIN_DIR every start
// is paired with the trainer of an older build (copy build/bin away before
// a change) in the same folder, and the line gives the median of the
// pair-by-pair ratios too, so that a change is measured in one run.
//
// Usage: folder_startup_bench [BIN_DIR] [--runs N] [--vs OLD_BIN_DIR]   (default 15 runs)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pty_run.h"

#ifndef ZELVORA_BIN_DIR
#define ZELVORA_BIN_DIR "."
#endif

namespace {

using zel_bench::Clock;
using zel_bench::Median;
using zel_bench::MsSince;
using zel_bench::Run;

constexpr const char* kTitleText = "Press <Enter> to begin.";
constexpr const char* kMenuText = "<2> do file management?";
constexpr int kFolderSizes[] = {100, 1000, 10000};

// A folder of `count` small word lists, a third of them with names in
// capitals as lists copied from a DOS disk have them.
std::filesystem::path MakeFolder(int count) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("zelvora-folder-bench-" + std::to_string(getpid()) + "-" + std::to_string(count));
  std::filesystem::create_directories(folder);
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, i % 3 == 0 ? "L%05d.RUS" : "l%05d.rus", i);
    std::ofstream(folder / name) << "go,idti,";
  }
  return folder;
}

// Milliseconds from Enter at the title to the main menu, or a negative
// number when either screen does not come.
double EnterToMenu(const std::string& program, const std::filesystem::path& folder) {
  Run run(program, {}, folder);
  if (!run.ok() || !run.WaitFor(kTitleText, 5000)) return -1;
  const auto enter = Clock::now();
  run.Send("\r");
  if (!run.WaitFor(kMenuText, 10000)) return -1;
  const double ms = MsSince(enter);
  run.Send("\x1b");
  int status = 0;
  double cpuMs = 0;
  run.End(status, cpuMs);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  const zel_bench::BuildComparison options =
      zel_bench::ParseBuildComparison(argc, argv, ZELVORA_BIN_DIR, 15);
  const std::string& bin = options.bin;
  const std::string& old = options.old;
  const int runs = options.runs;
  const std::string program = bin + "/zelvora2";
  const std::string oldProgram = old.empty() ? std::string() : old + "/zelvora2";
  bool ok = true;
  for (int count : kFolderSizes) {
    const std::filesystem::path folder = MakeFolder(count);
    std::vector<double> now, before, ratios;
    // A first start of each, not counted, fills the caches.
    EnterToMenu(program, folder);
    if (!oldProgram.empty()) EnterToMenu(oldProgram, folder);
    for (int i = 0; i < runs && ok; ++i) {
      const double a = EnterToMenu(program, folder);
      const double b = oldProgram.empty() ? 1 : EnterToMenu(oldProgram, folder);
      if (a < 0 || b < 0) {
        std::fprintf(stderr, "folder_startup_bench: the main menu did not come (%d files)\n",
                     count);
        ok = false;
        break;
      }
      now.push_back(a);
      before.push_back(b);
      ratios.push_back(a / b);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!ok) break;
    std::printf("%6d files: Enter at the title to the main menu %7.2f ms", count, Median(now));
    if (!oldProgram.empty()) {
      std::printf("  old %7.2f ms  ratio %.3f", Median(before), Median(ratios));
    }
    std::printf("  (median of %d)\n", runs);
  }
  return ok ? 0 : 1;
}
