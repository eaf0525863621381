#include "host/window/window_x11_handles.h"

#include <dlfcn.h>

namespace zel {

std::optional<X11Handles> X11HandlesOf(const SdlLibrary& sdl, SDL_Window* window) {
  auto windowInfo =
      reinterpret_cast<decltype(&SDL_GetWindowWMInfo)>(dlsym(sdl.library, "SDL_GetWindowWMInfo"));
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!windowInfo || windowInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  // SDL has opened the X library itself; this takes the same one.
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return std::nullopt;
  return X11Handles{info.info.x11.display, info.info.x11.window, library};
}

}  // namespace zel
