// The terminal presenter: the display of terminal_display.cpp, and keys read
// straight from standard input (raw, through the key decoder), waiting in
// poll() on the terminal and the signal wake-up pipe so that a program
// waiting for a key uses no CPU.
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "host/program/presenter_factory.h"
#include "host/program/signals.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_display.h"
#include "screen/program_end.h"

namespace zel {
namespace {

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A stop can be undone only where a shell keeps jobs: the program's process
// group is then not the session leader's (tmux starting a program directly,
// for one, has no shell that could continue it).
bool StoppingCanBeUndone() { return getpgrp() != getsid(0); }

class TerminalPresenter final : public Presenter {
 public:
  explicit TerminalPresenter(std::unique_ptr<TerminalDisplay> display)
      : display_(std::move(display)) {}

  void Show(const Screen& screen) override {
    AttendToTerminal();
    display_->Show(screen);
  }

  Key TakeKey() override {
    EndIfSignalled();
    // Loops that poll while they work (loading a list) call this once per
    // step; looking at the terminal at most once a millisecond keeps them
    // fast, and a key still arrives within a millisecond.
    const int64_t now = NowMs();
    if (now != lastInputCheckMs_) {
      lastInputCheckMs_ = now;
      AttendToTerminal();
      ReadInput(0);
    }
    return NextKey();
  }

  Key WaitKey(const Screen& screen) override {
    for (;;) {
      EndIfSignalled();
      AttendToTerminal();
      display_->Show(screen);
      const Key key = NextKey();
      if (!key.empty()) return key;
      // Drawn again before the wait: the terminal may be back from a stop.
      display_->Show(screen);
      // Without a held-back Esc this waits until a key or a signal comes.
      ReadInput(decoder_.MsUntilDue(NowMs()));
    }
  }

  void Beep() override { display_->Beep(); }
  void EndIfAsked() override { EndIfSignalled(); }
  bool ColourDisplay() const override { return display_->ColourDisplay(); }

  // The child (the trainer) takes the terminal over from the screen as it
  // is. Keys typed ahead of it, and keys left over when it ends, are
  // dropped: they were meant for a screen that is no longer there.
  void SuspendForChild() override {
    DropTypedAhead();
    display_->HandOver();
  }
  void ResumeAfterChild() override {
    // The child had the terminal: a stop or a resize meanwhile was its own.
    TakeSuspendSignal();
    TakeResizeSignal();
    DropTypedAhead();
    display_->Reenter();
  }

 private:
  int64_t lastInputCheckMs_ = -1;
  void AttendToTerminal() {
    if (TakeSuspendSignal()) Suspend();
    if (TakeResizeSignal()) display_->Resized();
  }

  // Gives the terminal back, stops the job the way Ctrl-Z stops a cooked
  // program, and takes the terminal again once the shell continues it.
  void Suspend() {
    if (!StoppingCanBeUndone()) return;
    display_->Leave();
    kill(0, SIGSTOP);
    display_->Reenter();
  }

  void DropTypedAhead() {
    tcflush(STDIN_FILENO, TCIFLUSH);
    decoder_.Clear();
  }

  // Waits at most `timeoutMs` (-1: without limit) for input or a signal and
  // feeds what came to the decoder.
  void ReadInput(int timeoutMs) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const nfds_t count = SignalWakeFd() >= 0 ? 2 : 1;
    if (poll(fds, count, timeoutMs) <= 0) return;
    if (count == 2 && fds[1].revents != 0) DrainSignalWake();
    if (fds[0].revents == 0) return;
    char buffer[512];
    const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0) {
      decoder_.Feed({buffer, static_cast<size_t>(got)}, NowMs());
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      // The terminal has gone: end as a hang-up would.
      throw ProgramEnd{ExitStatusForSignal(SIGHUP), {}};
    }
    if (decoder_.InterruptSeen()) throw ProgramEnd{ExitStatusForSignal(SIGINT), {}};
  }

  Key NextKey() {
    for (;;) {
      const Key key = decoder_.Next(NowMs());
      if (key.empty()) return key;
      const int suspend = display_->SuspendByte();
      if (suspend >= 0 && IsKey(key, static_cast<char>(suspend))) {
        Suspend();
        continue;
      }
      // While the size notice shows, the user cannot see what a key would do.
      if (display_->TooSmall()) continue;
      return key;
    }
  }

  std::unique_ptr<TerminalDisplay> display_;
  KeyDecoder decoder_;
};

}  // namespace

std::unique_ptr<Presenter> MakeTerminalPresenter(std::string& error) {
  std::unique_ptr<TerminalDisplay> display = TerminalDisplay::Start(error);
  if (!display) return nullptr;
  return std::make_unique<TerminalPresenter>(std::move(display));
}

}  // namespace zel
