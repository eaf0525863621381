// The X11 side of an SDL window, for the few things done on it directly
// (window_x11_wait.h, window_x11_area.h).
#pragma once

#include <SDL_syswm.h>

#include <optional>

#include "host/window/sdl_library.h"

namespace zel {

struct X11Handles {
  Display* display;
  Window window;
  void* library;  // the X library SDL uses, for looking up its functions
};

// Nothing when the window is not on X11 or SDL does not use libX11.so.6.
std::optional<X11Handles> X11HandlesOf(const SdlLibrary& sdl, SDL_Window* window);

}  // namespace zel
