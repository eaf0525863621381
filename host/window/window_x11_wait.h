// Waiting for a window's events on X11 in one poll() on the connection to
// the X server and the signal wake-up pipe. SDL's own wait reads the
// connection several times before it sleeps and after it wakes; for a
// window that wakes only to blink its cursor, that reading is most of what
// the program does, so here the events are read only when there are some.
// Other window systems use SDL's wait.
#pragma once

#include <memory>

#include "host/window/sdl_library.h"

namespace zel {

class X11EventWait {
 public:
  // Nothing (nullptr) when the window is not on X11 or the X library is not
  // the one SDL uses.
  static std::unique_ptr<X11EventWait> For(const SdlLibrary& sdl, SDL_Window* window);

  // Sends what is queued for the X server, then sleeps until events are
  // there to be taken (true), a signal arrived or `timeoutMs` passed
  // (false); -1 is no limit. Events that were already read from the
  // connection (into SDL's queue or the X library's) do not wait.
  bool Wait(int timeoutMs);

 private:
  using QueuedFunction = int (*)(void* display, int mode);
  using FlushFunction = int (*)(void* display);
  X11EventWait(const SdlLibrary& sdl, void* display, int fd, QueuedFunction queued,
               FlushFunction flush)
      : sdl_(sdl), display_(display), fd_(fd), queued_(queued), flush_(flush) {}

  const SdlLibrary& sdl_;
  void* display_;
  int fd_;
  QueuedFunction queued_;
  FlushFunction flush_;
};

}  // namespace zel
