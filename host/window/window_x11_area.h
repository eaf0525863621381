// Sending a small part of the window's frame straight to an X11 window. SDL
// follows every update of a window with a round trip to the X server (it
// waits until the server has drawn), which is most of what a blink of the
// cursor costs; a part as small as a cell goes out as one image request
// that the program does not wait for.
#pragma once

#include <memory>

#include "host/window/sdl_library.h"

namespace zel {

class X11AreaWriter {
 public:
  // Nothing (nullptr) when the window is not on X11, the X library is not
  // the one SDL uses, or the window's pixels are not 24-bit RGB.
  static std::unique_ptr<X11AreaWriter> For(const SdlLibrary& sdl, SDL_Window* window);
  ~X11AreaWriter();
  X11AreaWriter(const X11AreaWriter&) = delete;
  X11AreaWriter& operator=(const X11AreaWriter&) = delete;

  // Queues `part` of `frame` (32-bit 0xRRGGBB pixels) for the window at
  // `where`; it goes out with the next Flush() or X11EventWait::Wait().
  void Send(const SDL_Surface& frame, const SDL_Rect& part, const SDL_Rect& where);
  void Flush();

 private:
  struct Api;
  X11AreaWriter(std::unique_ptr<Api> api, void* display, unsigned long window, void* gc);

  std::unique_ptr<Api> api_;
  void* display_;
  unsigned long window_;
  void* gc_;
};

}  // namespace zel
