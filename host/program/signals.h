// The signals that end a program: Ctrl-C, SIGTERM, SIGHUP and every other
// signal whose default is to end the process (SIGUSR1, SIGALRM, SIGXCPU, the
// real-time signals, ...), and the crash signals. Ending signals only set a
// flag and wake the presenter's wait; the presenter then ends the program
// through the normal route, with status 128 + the signal's number. Crash
// signals (and SIGQUIT, which dumps core) restore the terminal with
// async-signal-safe calls and die as before.
#pragma once

namespace zel {

void InstallSignalHandlers();
// The signal that asked the program to end, or 0.
int PendingStopSignal();
// Readable when a signal arrived (a self-pipe), for poll().
int SignalWakeFd();
// Drains the wake pipe after a wake-up.
void DrainSignalWake();
// The exit status for an ending signal: 128 + its number (130 for Ctrl-C).
int ExitStatusForSignal(int signal);
// Throws ProgramEnd when an ending signal is pending.
void EndIfSignalled();

// Set by a presenter: restores the terminal from inside a signal handler.
using EmergencyRestore = void (*)();
void SetEmergencyRestore(EmergencyRestore restore);

// SIGWINCH and SIGTSTP/SIGCONT, for the terminal presenter.
bool TakeResizeSignal();
bool TakeSuspendSignal();

}  // namespace zel
