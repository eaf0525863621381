// Scaling the screen picture into the window's frame (frame pixels).
#include "host/window_frame.h"

#include <algorithm>
#include <cstring>

#include "screen/screen.h"

namespace zel {

// Fits a 640 x 480 frame into a window, then fills it from the 640 x 350 picture. FirstFrameRowFor
// inverts ScreenRowForFrameRow, so ScaleFrame can turn an area's screen rows into the frame rows
// that show them. ChangedArea finds such an area, and nothing here keeps state between calls.
int FitScale(int widthPx, int heightPx) {
  return std::max(1, std::min(widthPx / kFrameWidthPx, heightPx / kFrameHeightPx));
}

// A 1920 x 1080 window gives scale 2, a 1280 x 960 frame and the offsets 320 and 60. Offsets go
// negative when the window is smaller than the frame at scale 1.
FramePlacement PlaceFrame(int windowWidthPx, int windowHeightPx) {
  const int scale = FitScale(windowWidthPx, windowHeightPx);
  const int width = kFrameWidthPx * scale;
  const int height = kFrameHeightPx * scale;
  return {scale, (windowWidthPx - width) / 2, (windowHeightPx - height) / 2, width, height};
}

int ScreenRowForFrameRow(int frameRow, int frameHeightPx) {
  // floor((frameRow + 0.5) * 350 / frameHeightPx) in integers.
  return static_cast<int>((static_cast<int64_t>(2 * frameRow + 1) * kHeightPx) /
                          (2 * static_cast<int64_t>(frameHeightPx)));
}

void ScaleFrame(const std::vector<uint32_t>& picture, int scale, uint32_t* out, int pitchPx) {
  const int width = kFrameWidthPx * scale;
  const int height = kFrameHeightPx * scale;
  int previousRow = -1;
  const uint32_t* previousLine = nullptr;
  for (int d = 0; d < height; ++d) {
    uint32_t* line = out + static_cast<size_t>(d) * static_cast<size_t>(pitchPx);
    const int row = ScreenRowForFrameRow(d, height);
    if (row == previousRow) {
      std::memcpy(line, previousLine, static_cast<size_t>(width) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* source = picture.data() + static_cast<size_t>(row) * kWidthPx;
    for (int x = 0; x < kWidthPx; ++x) {
      std::fill_n(line + static_cast<size_t>(x) * static_cast<size_t>(scale), scale, source[x]);
    }
    previousRow = row;
    previousLine = line;
  }
}

}  // namespace zel
