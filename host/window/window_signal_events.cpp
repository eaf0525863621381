#include "host/window/window_signal_events.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "host/program/signals.h"

namespace zel {

WindowSignalEvents::WindowSignalEvents(const SdlLibrary& sdl) : sdl_(sdl) {
  if (SignalWakeFd() < 0 || pipe2(stopPipe_, O_CLOEXEC) != 0) return;
  // The thread blocks every signal, so they reach the main thread as they
  // would without it, and its poll() is never interrupted.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  try {
    thread_ = std::thread(&WindowSignalEvents::Watch, this);
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

WindowSignalEvents::~WindowSignalEvents() {
  if (thread_.joinable()) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = write(stopPipe_[1], &byte, 1);
    thread_.join();
  }
  for (int fd : stopPipe_) {
    if (fd >= 0) close(fd);
  }
}

void WindowSignalEvents::Watch() {
  for (;;) {
    pollfd fds[2] = {{SignalWakeFd(), POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if (fds[0].revents == 0) continue;
    // Drained first: a signal after this wakes the poll again.
    DrainSignalWake();
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    sdl_.SDL_PushEvent(&event);
  }
}

}  // namespace zel
