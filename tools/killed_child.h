#pragma once
// The parent's half of a crash driver: a child runs a scripted session and
// reports its progress as 32-bit counts on a pipe; the parent kills it with
// SIGKILL at a chosen moment and keeps the last count that arrived.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace zel {

struct KilledChild {
  uint32_t lastReport = 0;  // the child's last count before it ended
  bool finished = false;    // the child had ended before the kill
};

// Forks a child that runs `run(reportFd)`, which must end the child itself.
// With a delay, the child is killed once it has passed unless it has ended
// by then; without one, the child is left to its end.
template <class Run>
KilledChild RunChildAndKill(Run&& run, std::optional<std::chrono::microseconds> delay) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) std::exit(2);
  const pid_t child = fork();
  if (child < 0) std::exit(2);
  if (child == 0) {
    close(pipeFds[0]);
    run(pipeFds[1]);
  }
  close(pipeFds[1]);
  if (delay && delay->count() > 0) std::this_thread::sleep_for(*delay);
  KilledChild result;
  result.finished = waitpid(child, nullptr, delay ? WNOHANG : 0) == child;
  if (!result.finished) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  uint32_t count;
  while (read(pipeFds[0], &count, sizeof count) == sizeof count) result.lastReport = count;
  close(pipeFds[0]);
  return result;
}

// How long `run` takes uninterrupted, the longest of three runs, so that
// random delays within it reach the session's every moment.
template <class Run>
std::chrono::microseconds LongestOfThree(Run&& run) {
  std::chrono::microseconds longest{0};
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                    std::chrono::steady_clock::now() - start));
  }
  return longest;
}

// The driver's command line: --kills N (how many children to kill) and
// --seed S (the random delays; a fresh one unless given).
struct DriverFlags {
  int kills;
  unsigned seed;
};

inline DriverFlags ReadDriverFlags(int argc, char** argv, int defaultKills) {
  DriverFlags flags{defaultKills, std::random_device{}()};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--kills") flags.kills = std::atoi(argv[i + 1]);
    if (flag == "--seed")
      flags.seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
  }
  return flags;
}

}  // namespace zel
