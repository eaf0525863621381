#include "host/window/window_x11_wait.h"

#include <dlfcn.h>
#include <poll.h>

#include "host/program/signals.h"
#include "host/window/window_x11_handles.h"

namespace zel {

std::unique_ptr<X11EventWait> X11EventWait::For(const SdlLibrary& sdl, SDL_Window* window) {
  const std::optional<X11Handles> x11 = X11HandlesOf(sdl, window);
  if (!x11) return nullptr;
  void* library = x11->library;
  auto queued = reinterpret_cast<QueuedFunction>(dlsym(library, "XEventsQueued"));
  auto flush = reinterpret_cast<FlushFunction>(dlsym(library, "XFlush"));
  auto connection = reinterpret_cast<int (*)(Display*)>(dlsym(library, "XConnectionNumber"));
  if (!queued || !flush || !connection) return nullptr;
  Display* display = x11->display;
  return std::unique_ptr<X11EventWait>(
      new X11EventWait(sdl, display, connection(display), queued, flush));
}

bool X11EventWait::Wait(int timeoutMs) {
  // The flush sends what was drawn and reads whatever the connection holds
  // into the X library's queue: events read along with a reply (a redraw
  // waits for one) are there too, and no longer on the connection. Sending
  // and reading in one go is what keeps a blink down to a few system calls.
  flush_(display_);
  if (sdl_.SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE ||
      queued_(display_, QueuedAlready) > 0) {
    return true;
  }
  pollfd fds[2] = {{fd_, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
  const nfds_t count = SignalWakeFd() >= 0 ? 2 : 1;
  if (poll(fds, count, timeoutMs) <= 0) return false;
  if (count == 2 && fds[1].revents != 0) DrainSignalWake();
  return fds[0].revents != 0;
}

}  // namespace zel
