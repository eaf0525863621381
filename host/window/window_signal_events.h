// Signals as window events. The signal handlers write to the wake-up pipe
// (signals.h), which SDL's wait does not watch. A thread that sleeps in
// poll() on that pipe pushes an SDL event for each wake-up, so the window's
// wait ends at once on a signal as it does on a key, and the window needs
// no timer to look for signals.
#pragma once

#include <thread>

#include "host/window/sdl_library.h"

namespace zel {

class WindowSignalEvents {
 public:
  explicit WindowSignalEvents(const SdlLibrary& sdl);
  // Stops the thread; it pushes nothing after this.
  ~WindowSignalEvents();
  WindowSignalEvents(const WindowSignalEvents&) = delete;
  WindowSignalEvents& operator=(const WindowSignalEvents&) = delete;

  // False when the thread could not start: the window must then look for
  // signals on a timer of its own.
  bool Running() const { return thread_.joinable(); }

 private:
  void Watch();

  const SdlLibrary& sdl_;
  int stopPipe_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace zel
