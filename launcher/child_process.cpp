// Child processes through posix_spawn: the environment with the longer
// PATH, pipes for the child's input and output, and the wait (which an
// ending signal cuts short: see child_ending.h). The parent
// ignores SIGPIPE while it feeds a child (a child that stops reading is not
// a reason to die), and a child starts with the default signal actions and
// an empty signal mask whatever the parent had.
#include "launcher/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/program/signals.h"
#include "launcher/child_ending.h"

extern char** environ;

namespace zel {
namespace {

// Sets a signal's action for as long as it lives, then puts the old back.
class SignalAction {
 public:
  SignalAction(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_, &action, &old_);
  }
  ~SignalAction() { sigaction(signal_, &old_, nullptr); }
  SignalAction(const SignalAction&) = delete;
  SignalAction& operator=(const SignalAction&) = delete;

 private:
  int signal_;
  struct sigaction old_ {};
};

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

std::string Canonical(const std::string& directory) {
  char path[PATH_MAX];
  return realpath(directory.c_str(), path) ? std::string(path) : std::string();
}

// The directories a program is looked for in: the run's own first, then the
// user's PATH. A program is never taken from the current folder (where the
// user's downloaded lists are) unless the launcher itself lives there: so
// PATH entries that are empty or relative, which name the current folder or
// one below it, are left out, and so is the current folder by its full name.
std::string ChildSearchPath(const ChildRun& run) {
  std::vector<std::string> directories = run.pathPrefix;
  const char* inherited = std::getenv("PATH");
  const std::string userPath = inherited ? inherited : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= userPath.size()) {
    size_t end = userPath.find(':', start);
    if (end == std::string::npos) end = userPath.size();
    directories.push_back(userPath.substr(start, end - start));
    start = end + 1;
  }
  const std::string own = Canonical(OwnProgramDirectory());
  const std::string current = Canonical(".");
  const std::string childCurrent = Canonical(run.directory);
  std::string path;
  for (const std::string& dir : directories) {
    if (dir.empty() || dir[0] != '/') continue;
    const std::string real = Canonical(dir);
    if (!real.empty() && real != own && (real == current || real == childCurrent)) continue;
    if (!path.empty()) path += ":";
    path += dir;
  }
  return path;
}

// The file that `program` names on the search path, or empty.
std::string FindProgram(const std::string& program, const std::string& searchPath) {
  if (program.find('/') != std::string::npos) return program;
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string candidate = searchPath.substr(start, end - start) + "/" + program;
    struct stat st;
    if (end > start && stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

std::vector<std::string> ChildEnvironment(const std::string& searchPath) {
  std::vector<std::string> env;
  for (char** entry = environ; entry && *entry; ++entry) {
    if (std::strncmp(*entry, "PATH=", 5) != 0) env.emplace_back(*entry);
  }
  env.push_back("PATH=" + searchPath);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

int WaitForChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitStatusOf(status);
}

// Whether the launcher has been asked to end (the signal pipe is watched
// beside the child's pipes).
bool Ending() { return PendingStopSignal() != 0; }

// Keeps what a child wrote, up to kMaxCaptured bytes, and shows it.
void TakeOutput(std::string_view chunk, const std::function<void(std::string_view)>& onOutput,
                std::string& captured) {
  captured.append(chunk.substr(0, kMaxCaptured - std::min(captured.size(), kMaxCaptured)));
  if (onOutput) onOutput(chunk);
}

// What is left in the output pipe once the child has ended, without
// waiting for a process it left behind.
void TakeTheRest(int outputFd, const std::function<void(std::string_view)>& onOutput,
                 std::string& captured) {
  fcntl(outputFd, F_SETFL, fcntl(outputFd, F_GETFL) | O_NONBLOCK);
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(outputFd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    TakeOutput(std::string_view(buffer, static_cast<size_t>(n)), onOutput, captured);
  }
}

// Whether the child has ended, without taking its status (the wait after
// the exchange takes it).
bool ChildHasEnded(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// Writes the input and reads the output together, so that neither side
// can block the other on a full pipe. The input is `input`, then what
// `moreInput` hands out. Closes the input pipe (and sets `inputFd` to -1)
// once it is written; when `moreInput` throws, it is left open. Returns
// early when the launcher is asked to end, and once the child has ended:
// told by `childFd`, its pidfd, or without one (an old kernel, valgrind)
// by looking at `pid` ten times a second, so that a process the child left
// behind with the pipe open never holds the launcher.
void Exchange(int& inputFd, std::string input, const std::function<bool(std::string&)>& moreInput,
              int outputFd, pid_t pid, int childFd,
              const std::function<void(std::string_view)>& onOutput, std::string& captured) {
  size_t written = 0;
  bool feeding = inputFd >= 0;
  bool reading = outputFd >= 0;
  auto stopFeeding = [&] {
    if (feeding) close(inputFd);
    feeding = false;
    inputFd = -1;
  };
  while ((feeding || reading) && !Ending()) {
    // The next piece of input once the last one is written.
    while (feeding && written == input.size()) {
      written = 0;
      input.clear();
      if (!moreInput || !moreInput(input)) stopFeeding();
    }
    pollfd fds[4];
    int count = 0;
    int inputSlot = -1;
    int outputSlot = -1;
    int childSlot = -1;
    if (SignalWakeFd() >= 0) fds[count++] = {SignalWakeFd(), POLLIN, 0};
    if (feeding) {
      inputSlot = count;
      fds[count++] = {inputFd, POLLOUT, 0};
    }
    if (reading) {
      outputSlot = count;
      fds[count++] = {outputFd, POLLIN, 0};
      if (childFd >= 0) {
        childSlot = count;
        fds[count++] = {childFd, POLLIN, 0};
      }
    }
    if (inputSlot < 0 && outputSlot < 0) break;
    const int timeoutMs = reading && childFd < 0 ? 100 : -1;
    if (poll(fds, static_cast<nfds_t>(count), timeoutMs) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (SignalWakeFd() >= 0 && fds[0].revents != 0) DrainSignalWake();
    if (inputSlot >= 0 && fds[inputSlot].revents != 0) {
      const ssize_t n = write(inputFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) stopFeeding();
    }
    if (outputSlot >= 0 && fds[outputSlot].revents != 0) {
      char buffer[4096];
      const ssize_t n = read(outputFd, buffer, sizeof buffer);
      if (n > 0) {
        TakeOutput(std::string_view(buffer, static_cast<size_t>(n)), onOutput, captured);
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        reading = false;
      }
    }
    if (reading && (childSlot >= 0 ? fds[childSlot].revents != 0 : ChildHasEnded(pid))) {
      TakeTheRest(outputFd, onOutput, captured);
      reading = false;
    }
  }
  // A child that is being ended must not take the input so far as whole.
  if (!Ending()) stopFeeding();
}

}  // namespace

ChildResult RunChild(const ChildRun& run, const std::function<void(std::string_view)>& onOutput) {
  ChildResult result;
  if (run.arguments.empty()) {
    result.startError = "no program to run";
    return result;
  }
  const std::string searchPath = ChildSearchPath(run);
  const std::string program = FindProgram(run.arguments[0], searchPath);
  if (program.empty()) {
    result.startError = run.arguments[0] + " was not found";
    return result;
  }

  // The child's input and output pipes; the parent's ends are not inherited.
  Fd inputRead, inputWrite, outputRead, outputWrite;
  int fds[2];
  if (run.giveInput) {
    if (pipe2(fds, O_CLOEXEC) != 0) {
      result.startError = std::strerror(errno);
      return result;
    }
    inputRead.Reset(fds[0]);
    inputWrite.Reset(fds[1]);
  }
  if (run.output != ChildOutput::Inherited) {
    if (pipe2(fds, O_CLOEXEC) != 0) {
      result.startError = std::strerror(errno);
      return result;
    }
    outputRead.Reset(fds[0]);
    outputWrite.Reset(fds[1]);
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, run.directory.c_str());
  // Like system(): while a child has the terminal, the keys that interrupt
  // a program are the child's business, not the launcher's.
  const bool interactive =
      run.output == ChildOutput::Inherited || run.output == ChildOutput::ErrorCaptured;
  if (run.giveInput) {
    posix_spawn_file_actions_adddup2(&actions, inputRead.get(), STDIN_FILENO);
  } else if (!interactive) {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (run.output == ChildOutput::Captured) {
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDERR_FILENO);
  } else if (run.output == ChildOutput::ErrorOnly) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDERR_FILENO);
  } else if (run.output == ChildOutput::ErrorCaptured) {
    posix_spawn_file_actions_adddup2(&actions, outputWrite.get(), STDERR_FILENO);
  }

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP, SIGWINCH}) {
    sigaddset(&defaults, signal);
  }
  sigset_t emptyMask;
  sigemptyset(&emptyMask);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &emptyMask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> arguments = run.arguments;
  std::vector<std::string> environment = ChildEnvironment(searchPath);
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);

  SignalAction ignorePipe(SIGPIPE, SIG_IGN);
  std::optional<SignalAction> interrupt, quit;
  if (interactive) {
    interrupt.emplace(SIGINT, SIG_IGN);
    quit.emplace(SIGQUIT, SIG_IGN);
  }

  pid_t pid = -1;
  const int error =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    result.startError = std::string(run.arguments[0]) + ": " + std::strerror(error);
    return result;
  }
  result.started = true;
  inputRead.Close();
  outputWrite.Close();

  // Exchange closes the input pipe when the input is written.
  int inputFd = inputWrite.Release();
  const Fd childFd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
  try {
    Exchange(inputFd, run.input, run.moreInput, outputRead.get(), pid, childFd.get(), onOutput,
             result.captured);
  } catch (...) {
    // Abandoned while it was fed: the child is ended before its input is
    // closed, so that it never takes what it had so far as the whole.
    kill(pid, SIGKILL);
    if (inputFd >= 0) close(inputFd);
    WaitForChild(pid);
    throw;
  }
  // Its input, if not all written, stays open until the child has ended.
  if (Ending()) EndWithChild(pid, PendingStopSignal());
  result.exitStatus = WaitForChildUnlessEnded(pid);
  return result;
}

std::string OwnProgramDirectory() {
  char exe[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return ".";
  const std::string path(exe, static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace zel
