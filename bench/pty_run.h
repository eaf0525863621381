// A program started in a pseudo-terminal of 80 x 25 (forkpty,
// TERM=xterm-256color) in an empty folder of its own, or in a folder the
// benchmark filled, for the benchmarks that time the programs as a user
// meets them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zel_bench {

using Clock = std::chrono::steady_clock;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Ms(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The command line of the benchmarks that compare builds:
// [BIN_DIR] [--runs N] [--vs OLD_BIN_DIR].
struct BuildComparison {
  std::string bin;
  std::string old;  // empty: no older build to pair with
  int runs;
};

inline BuildComparison ParseBuildComparison(int argc, char** argv, const std::string& bin,
                                            int runs) {
  BuildComparison options{bin, {}, runs};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--vs") == 0 && i + 1 < argc) {
      options.old = argv[++i];
    } else {
      options.bin = argv[i];
    }
  }
  return options;
}

// The trainer running in a pseudo-terminal of its own, in an empty folder
// (removed at the end) or in `folder` (left as it is).
class Run {
 public:
  // The program's path is made absolute first: a relative one would
  // otherwise be looked up from the folder the program starts in.
  explicit Run(const std::string& program, const std::vector<std::string>& args = {},
               const std::filesystem::path& folder = {}) {
    std::error_code error;
    const std::string path = std::filesystem::absolute(program, error).string();
    if (error || access(path.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "cannot run %s: %s\n", program.c_str(),
                   error ? error.message().c_str() : std::strerror(errno));
      return;
    }
    ownFolder_ = folder.empty();
    folder_ =
        ownFolder_
            ? std::filesystem::temp_directory_path() /
                  ("zelvora-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter_++))
            : folder;
    std::filesystem::create_directories(folder_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      std::vector<char*> argv{const_cast<char*>(path.c_str())};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Run() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    std::error_code ignored;
    if (ownFolder_) std::filesystem::remove_all(folder_, ignored);
  }
  bool ok() const { return pid_ > 0; }
  Clock::time_point started() const { return started_; }

  // Reads output until it holds `text` (true) or `timeoutMs` passes (false).
  bool WaitFor(const std::string& text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // Keeps reading output (so the program is never blocked writing) for a while.
  void Drain(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return;
      ReadSome(static_cast<int>(left.count()));
    }
  }
  void Send(const std::string& bytes) {
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  void ForgetOutput() { output_.clear(); }
  // The CPU time (user + system) the process has used so far, in ms.
  std::optional<double> CpuMsSoFar() const {
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0)
      return std::nullopt;
    return used.tv_sec * 1000.0 + used.tv_nsec / 1e6;
  }
  // Waits for the end; the exit status and the CPU time of the whole run.
  bool End(int& status, double& cpuMs) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    rusage usage{};
    for (;;) {
      const pid_t done = wait4(pid_, &status, WNOHANG, &usage);
      if (done == pid_) break;
      if (Clock::now() > deadline) return false;
      ReadSome(10);
    }
    ended_ = true;
    cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    return true;
  }

 private:
  bool ReadSome(int timeoutMs) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) return false;
    output_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  static inline int counter_ = 0;
  std::filesystem::path folder_;
  bool ownFolder_ = true;
  Clock::time_point started_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
};

}  // namespace zel_bench
