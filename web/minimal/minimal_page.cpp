// The yardstick of the page's first-screen time: the smallest program of
// the same toolchain that shows a 640 x 480 frame on a canvas, as the
// trainer's page shows its title screen. Built and measured by
// web/first_screen.mjs; not part of the page.
#include <emscripten.h>

#include <cstdint>
#include <vector>

EM_JS(void, minimal_draw, (const uint8_t* rgba), {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', {alpha : false});
  const frame = context.createImageData(640, 480);
  frame.data.set(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4));
  context.putImageData(frame, 0, 0);
  window.firstDrawAt = performance.now();
});

int main() {
  // A blue screen with a white band, so the frame is not all one colour.
  std::vector<uint32_t> frame(640 * 480, 0xFFAA0000u);
  for (int y = 200; y < 214; ++y) {
    for (int x = 0; x < 640; ++x) frame[static_cast<size_t>(y) * 640 + x] = 0xFFFFFFFFu;
  }
  minimal_draw(reinterpret_cast<const uint8_t*>(frame.data()));
  return 0;
}
