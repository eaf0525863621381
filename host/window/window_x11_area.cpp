#include "host/window/window_x11_area.h"

#include <dlfcn.h>

#include "host/window/window_x11_handles.h"

namespace zel {

struct X11AreaWriter::Api {
  decltype(&XCreateGC) createGc;
  decltype(&XFreeGC) freeGc;
  decltype(&XInitImage) initImage;
  decltype(&XPutImage) putImage;
  decltype(&XFlush) flush;
};

std::unique_ptr<X11AreaWriter> X11AreaWriter::For(const SdlLibrary& sdl, SDL_Window* window) {
  const std::optional<X11Handles> x11 = X11HandlesOf(sdl, window);
  if (!x11) return nullptr;
  void* library = x11->library;
  auto api = std::make_unique<Api>();
  api->createGc = reinterpret_cast<decltype(api->createGc)>(dlsym(library, "XCreateGC"));
  api->freeGc = reinterpret_cast<decltype(api->freeGc)>(dlsym(library, "XFreeGC"));
  api->initImage = reinterpret_cast<decltype(api->initImage)>(dlsym(library, "XInitImage"));
  api->putImage = reinterpret_cast<decltype(api->putImage)>(dlsym(library, "XPutImage"));
  api->flush = reinterpret_cast<decltype(api->flush)>(dlsym(library, "XFlush"));
  auto attributes =
      reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(library, "XGetWindowAttributes"));
  if (!api->createGc || !api->freeGc || !api->initImage || !api->putImage || !api->flush ||
      !attributes) {
    return nullptr;
  }
  Display* display = x11->display;
  const Window target = x11->window;
  // The frame's pixels go out as they are: only a window of 24-bit RGB
  // takes them so.
  XWindowAttributes shape{};
  if (attributes(display, target, &shape) == 0 || shape.depth != 24 || !shape.visual ||
      shape.visual->red_mask != 0xFF0000 || shape.visual->green_mask != 0xFF00 ||
      shape.visual->blue_mask != 0xFF) {
    return nullptr;
  }
  GC gc = api->createGc(display, target, 0, nullptr);
  if (!gc) return nullptr;
  return std::unique_ptr<X11AreaWriter>(new X11AreaWriter(std::move(api), display, target, gc));
}

X11AreaWriter::X11AreaWriter(std::unique_ptr<Api> api, void* display, unsigned long window,
                             void* gc)
    : api_(std::move(api)), display_(display), window_(window), gc_(gc) {}

X11AreaWriter::~X11AreaWriter() {
  api_->freeGc(static_cast<Display*>(display_), static_cast<GC>(gc_));
}

void X11AreaWriter::Send(const SDL_Surface& frame, const SDL_Rect& part, const SDL_Rect& where) {
  XImage image{};
  image.width = frame.w;
  image.height = frame.h;
  image.format = ZPixmap;
  image.data = static_cast<char*>(frame.pixels);
  image.byte_order = LSBFirst;
  image.bitmap_unit = 32;
  image.bitmap_bit_order = LSBFirst;
  image.bitmap_pad = 32;
  image.depth = 24;
  image.bytes_per_line = frame.pitch;
  image.bits_per_pixel = 32;
  image.red_mask = 0xFF0000;
  image.green_mask = 0xFF00;
  image.blue_mask = 0xFF;
  if (api_->initImage(&image) == 0) return;
  Display* display = static_cast<Display*>(display_);
  api_->putImage(display, window_, static_cast<GC>(gc_), &image, part.x, part.y, where.x, where.y,
                 static_cast<unsigned>(part.w), static_cast<unsigned>(part.h));
}

void X11AreaWriter::Flush() { api_->flush(static_cast<Display*>(display_)); }

}  // namespace zel
