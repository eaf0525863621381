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

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Ms(const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; }

// The trainer running in a pseudo-terminal of its own, in an empty folder.
class Run {
 public:
  explicit Run(const std::string& program) {
    folder_ = std::filesystem::temp_directory_path() /
              ("zelvora-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(folder_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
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
    std::filesystem::remove_all(folder_, ignored);
  }
  bool ok() const { return pid_ > 0; }
  Clock::time_point started() const { return started_; }

  // Reads output until it holds `text` (true) or `timeoutMs` passes (false).
  bool WaitFor(const std::string& text, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return false;
    }
    return true;
  }
  // Keeps reading output (so the program is never blocked writing) for a while.
  void Drain(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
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
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0) return std::nullopt;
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
  Clock::time_point started_;
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
};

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
  std::printf("title screen after start: median %.1f ms of %d starts (fastest %.1f, slowest %.1f); goal: within 20 ms\n",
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
    std::printf("CPU while waiting %d s at the main menu: %.2f ms; whole run (wait4 user+sys): %.1f ms; goal: under 10 ms\n",
                waitMs / 1000, *after - *before, wholeRunMs);
  } else {
    std::printf("CPU of a run that waits %d s at the main menu (wait4 user+sys): %.1f ms; goal: under 10 ms for the wait\n",
                waitMs / 1000, wholeRunMs);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : Fail("the trainer did not end with status 0");
}
