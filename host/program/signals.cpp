#include "host/program/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "screen/program_end.h"

namespace zel {
namespace {

volatile sig_atomic_t gStopSignal = 0;
volatile sig_atomic_t gResized = 0;
volatile sig_atomic_t gSuspend = 0;
int gWakePipe[2] = {-1, -1};
EmergencyRestore gRestore = nullptr;

void Wake() {
  if (gWakePipe[1] >= 0) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(gWakePipe[1], &byte, 1);
    errno = saved;
  }
}

void OnStop(int signal) {
  if (gStopSignal == 0) gStopSignal = signal;
  Wake();
}

void OnResize(int) {
  gResized = 1;
  Wake();
}

void OnSuspend(int) {
  gSuspend = 1;
  Wake();
}

void OnCrash(int signal) {
  if (gRestore) gRestore();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  raise(signal);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Other system calls go on; poll() still returns early, as it should.
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// Every other signal whose default would end the process on the spot,
// leaving the terminal raw. Those that others send (timers, limits, user
// signals, the real-time ones) end the program as SIGTERM does; those that
// only a fault of the program itself raises restore the terminal and die.
// SIGXFSZ is not among them: a write past the file-size limit must fail as
// a full disk does, so that signal is ignored rather than handled.
void HandleOtherEndingSignals() {
  for (int signal :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT}) {
    Handle(signal, OnStop);
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) Handle(signal, OnStop);
  for (int crash : {SIGSYS, SIGTRAP}) Handle(crash, OnCrash);
}

}  // namespace

void InstallSignalHandlers() {
  if (gWakePipe[0] < 0 && pipe2(gWakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    gWakePipe[0] = gWakePipe[1] = -1;
  }
  Handle(SIGINT, OnStop);
  Handle(SIGTERM, OnStop);
  Handle(SIGHUP, OnStop);
  Handle(SIGWINCH, OnResize);
  Handle(SIGTSTP, OnSuspend);
  Handle(SIGPIPE, SIG_IGN);
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT}) Handle(crash, OnCrash);
  HandleOtherEndingSignals();
}

int PendingStopSignal() { return gStopSignal; }
int SignalWakeFd() { return gWakePipe[0]; }

void DrainSignalWake() {
  char buffer[64];
  while (gWakePipe[0] >= 0 && read(gWakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

int ExitStatusForSignal(int signal) { return 128 + signal; }

void EndIfSignalled() {
  if (gStopSignal != 0) throw ProgramEnd{ExitStatusForSignal(gStopSignal), {}};
}

void SetEmergencyRestore(EmergencyRestore restore) { gRestore = restore; }

bool TakeResizeSignal() {
  const bool resized = gResized != 0;
  gResized = 0;
  return resized;
}

bool TakeSuspendSignal() {
  const bool suspend = gSuspend != 0;
  gSuspend = 0;
  return suspend;
}

}  // namespace zel
