// The yardstick of window_idle_cpu.sh: the least an X11 client can do to
// blink a text cursor. It opens a window the size of the trainer's and
// every 250 ms sends one cell of 16 x 28 pixels (the cursor's cell at the
// window's usual scale) as an image request, then sleeps in poll() on the
// connection. Whatever it costs is what the machine, the kernel and the X
// library cost for a blink; the trainer's blink is measured against it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <array>
#include <cstdint>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("blink_yardstick: cannot open the display\n", stderr);
    return 1;
  }
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1280, 700, 0, 0, 0);
  XStoreName(display, window, "blink_yardstick");
  XSelectInput(display, window, ExposureMask | KeyPressMask);
  XMapWindow(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  constexpr int kWidth = 16;
  constexpr int kHeight = 28;
  std::array<uint32_t, kWidth * kHeight> cell{};
  bool on = false;
  for (;;) {
    on = !on;
    cell.fill(on ? 0xAAAAAA : 0);
    XImage image{};
    image.width = kWidth;
    image.height = kHeight;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(cell.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = kWidth * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    XInitImage(&image);
    XPutImage(display, window, gc, &image, 0, 0, 80, 80, kWidth, kHeight);
    XFlush(display);
    while (XEventsQueued(display, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, 250);
  }
}
