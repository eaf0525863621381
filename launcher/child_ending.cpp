// Ending with a child: its processes are found in /proc by their parents,
// and the child is waited for on a pidfd beside the signal pipe, so the
// wait uses no CPU.
#include "launcher/child_ending.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "host/program/signals.h"
#include "screen/program_end.h"

namespace zel {
namespace {

constexpr auto kGraceTime = std::chrono::seconds(3);
constexpr auto kLookAgain = std::chrono::milliseconds(10);

struct ProcessEntry {
  pid_t parent = 0;
};

// The parent of a process, from /proc/PID/stat: the state and the parent
// follow the command name in parentheses, which may itself hold blanks and
// parentheses.
bool ReadStat(pid_t pid, ProcessEntry& entry) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(in, line)) return false;
  const size_t close = line.rfind(')');
  if (close == std::string::npos || close + 4 >= line.size()) return false;
  entry.parent = static_cast<pid_t>(std::strtol(line.c_str() + close + 4, nullptr, 10));
  return true;
}

std::map<pid_t, ProcessEntry> ProcessTable() {
  std::map<pid_t, ProcessEntry> table;
  DIR* proc = opendir("/proc");
  if (!proc) return table;
  while (const dirent* d = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(d->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    ProcessEntry entry;
    if (ReadStat(static_cast<pid_t>(pid), entry)) table[static_cast<pid_t>(pid)] = entry;
  }
  closedir(proc);
  return table;
}

}  // namespace

int ExitStatusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::vector<pid_t> ProcessesBelow(pid_t pid) {
  const std::map<pid_t, ProcessEntry> table = ProcessTable();
  std::vector<pid_t> below;
  std::vector<pid_t> parents{pid};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    for (const auto& [child, entry] : table) {
      if (entry.parent == parent) {
        below.push_back(child);
        parents.push_back(child);
      }
    }
  }
  return below;
}

void EndWithChild(pid_t pid, int signal) {
  // Processes whose parent ends (the command interpreter, which the signal
  // ends at once) come to the launcher, so that it can wait for them too.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  const std::vector<pid_t> processes = ProcessesBelow(pid);
  for (pid_t p : processes) kill(p, signal);
  kill(pid, signal);
  // The launcher has no children but those of the run.
  auto allEnded = [] {
    for (;;) {
      const pid_t r = waitpid(-1, nullptr, WNOHANG);
      if (r > 0) continue;
      return r < 0 && errno == ECHILD;
    }
  };
  const auto deadline = std::chrono::steady_clock::now() + kGraceTime;
  while (!allEnded() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kLookAgain);
  }
  if (!allEnded()) {
    for (pid_t p : ProcessesBelow(getpid())) kill(p, SIGKILL);
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
  }
  throw ProgramEnd{ExitStatusForSignal(signal), {}};
}

int WaitForChildUnlessEnded(pid_t pid) {
  // Without a pidfd (an old kernel) the wait looks again ten times a second.
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (pidfd >= 0) close(pidfd);
      return ExitStatusOf(status);
    }
    if (r < 0 && errno != EINTR) {
      if (pidfd >= 0) close(pidfd);
      return -1;
    }
    if (const int signal = PendingStopSignal(); signal != 0) {
      if (pidfd >= 0) close(pidfd);
      EndWithChild(pid, signal);
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (pidfd >= 0) fds[count++] = {pidfd, POLLIN, 0};
    if (SignalWakeFd() >= 0) fds[count++] = {SignalWakeFd(), POLLIN, 0};
    const int timeoutMs = pidfd >= 0 ? -1 : 100;
    if (poll(fds, count, timeoutMs) > 0 && SignalWakeFd() >= 0 && fds[count - 1].revents != 0) {
      DrainSignalWake();
    }
  }
}

}  // namespace zel
