// history_crash_driver: kills testing visits at random moments and checks
// the answer history afterwards.
//
//   history_crash_driver [--kills N] [--seed S]
//
// Each round forks a child that takes a whole test of a 30-entry list
// (typed answers, both directions) with scripted keys through the headless
// presenter, its answers recorded in its history file; after each answer is
// recorded the child tells the parent. The parent kills the child with
// SIGKILL after a random delay within the visit's length. The history is
// kept from round to round, so later rounds append after the lines that
// kills tore. After every round the history must hold every answer
// reported as recorded (and at most one more per kill), every line must
// read back but at most one torn line per kill, and no line may hold parts
// of two records. Exit status 0 when every round holds, 1 on the first that
// does not.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "host/storage/history_files.h"
#include "screen/console.h"
#include "tools/killed_child.h"
#include "trainer/memory/memory_book.h"
#include "trainer/review/memory_context.h"
#include "trainer/shell/trainer.h"
#include "trainer/testing/run_testing.h"
#include "trainer/testing/testing_state.h"

namespace zel {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr int kEntries = 30;

std::string ListBytes() {
  std::string bytes;
  for (int n = 1; n <= kEntries; ++n)
    bytes += "word" + std::to_string(n) + ",a" + std::to_string(n) + ",";
  return bytes;
}

[[noreturn]] void RunChild(const std::string& folder, int reportFd) {
  HeadlessPresenter presenter;
  Console console(presenter);
  Files files(folder);
  Trainer trainer(console, files);
  PosixHistoryStorage storage(folder, "");
  SystemClock clock;
  HistoryRecorder recorder(storage, clock);
  uint32_t recorded = 0;
  trainer.answerJudged = [&](const JudgedAnswer& a) {
    // Only an answer whose line was written counts as recorded.
    if (!recorder.Record({0, std::string(a.list), std::string(a.english), std::string(a.russian),
                          a.direction, a.kind, a.style, a.right})) {
      return;
    }
    ++recorded;
    [[maybe_unused]] ssize_t n = write(reportFd, &recorded, sizeof recorded);
  };
  presenter.Type("1list\r21");
  presenter.OnWait([&](const Screen& screen) {
    if (presenter.KeysLeft() > 0) return;
    const TestingState& s = *trainer.testing;
    if (screen.RowText(13).find("Type your answer:") != std::string::npos) {
      presenter.Type(s.rightAnswer);
      presenter.Press(CharKey(kEnter));
    } else if (screen.RowText(24).find("Press") != std::string::npos &&
               screen.RowText(23).find("quizzed") == std::string::npos) {
      presenter.Press(CharKey(kEnter));
    }
  });
  try {
    RunTesting(trainer);
  } catch (...) {
  }
  _exit(0);
}

struct Round {
  uint32_t recorded = 0;  // answers the child reported as recorded
  bool finished = false;
};

Round RunRound(const std::string& folder, std::optional<std::chrono::microseconds> delay) {
  const KilledChild child =
      RunChildAndKill([&](int reportFd) { RunChild(folder, reportFd); }, delay);
  return {child.lastReport, child.finished};
}

// The history as a review reads it.
MemoryBook ReadHistory(const std::string& folder) {
  PosixHistoryStorage storage(folder, "");
  return LoadMemoryBook(storage);
}

std::chrono::microseconds Length(const std::string& folder) {
  return LongestOfThree([&] {
    fs::remove_all(folder + "/history");
    RunRound(folder, std::nullopt);
  });
}

int Main(int argc, char** argv) {
  const auto [kills, seed] = ReadDriverFlags(argc, argv, 100);
  char pattern[] = "/tmp/zelvora-history-crash-XXXXXX";
  const char* base = mkdtemp(pattern);
  if (!base) return 2;
  const std::string folder = base;
  {
    std::ofstream out(folder + "/list.rus", std::ios::binary);
    out << ListBytes();
  }
  std::mt19937 random(seed);
  std::printf("history_crash_driver: seed %u\n", seed);
  const auto start = SteadyClock::now();
  const auto length = Length(folder);
  const MemoryBook whole = ReadHistory(folder);
  if (whole.records != 2 * kEntries || whole.damagedLines != 0) {
    std::printf("FAILED: an uninterrupted visit left %lld records and %lld damaged lines\n",
                whole.records, whole.damagedLines);
    fs::remove_all(base);
    return 1;
  }
  fs::remove_all(folder + "/history");
  std::uniform_int_distribution<long> delayUs(0, length.count());
  long long reported = 0;
  int killed = 0;
  int rounds = 0;
  std::string problem;
  while (killed < kills && problem.empty()) {
    const Round round = RunRound(folder, std::chrono::microseconds(delayUs(random)));
    ++rounds;
    if (!round.finished) ++killed;
    reported += round.recorded;
    const MemoryBook book = ReadHistory(folder);
    if (book.records < reported) {
      problem = "the history lost answers recorded before a kill";
    } else if (book.records > reported + killed) {
      problem = "the history holds more answers than were given";
    } else if (book.damagedLines > killed) {
      problem = "more damaged lines than kills: a line was torn other than by a kill";
    }
    if (!problem.empty()) {
      std::printf("FAILED: round %d: %lld recorded, %lld reported, %lld damaged, %d kills: %s\n",
                  rounds, book.records, reported, book.damagedLines, killed, problem.c_str());
      std::printf("the history is kept in %s\n", folder.c_str());
    }
  }
  const MemoryBook book = ReadHistory(folder);
  if (problem.empty()) fs::remove_all(base);
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  std::printf("%d rounds, %d children killed mid-visit in %.1f s (visit length %ld us);\n", rounds,
              killed, seconds, static_cast<long>(length.count()));
  std::printf("%lld answers in the history, %lld reported recorded, %lld torn lines\n",
              book.records, reported, book.damagedLines);
  return problem.empty() ? 0 : 1;
}

}  // namespace
}  // namespace zel

int main(int argc, char** argv) { return zel::Main(argc, argv); }
