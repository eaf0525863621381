// Scaling the screen picture into the window's frame (frame pixels), and
// finding what changed between two pictures (screen pixels).
#include "host/window/window_frame.h"

#include <algorithm>
#include <cstring>

#include "screen/screen.h"

namespace zel {

int FitScale(int widthPx, int heightPx) {
  return std::max(1, std::min(widthPx / kFrameWidthPx, heightPx / kFrameHeightPx));
}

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

int FirstFrameRowFor(int screenRow, int frameHeightPx) {
  // The least d with (2d + 1) * 350 >= 2 * frameHeightPx * screenRow.
  const int64_t numerator = 2 * static_cast<int64_t>(frameHeightPx) * screenRow - kHeightPx;
  if (numerator <= 0) return 0;
  return static_cast<int>((numerator + 2 * kHeightPx - 1) / (2 * kHeightPx));
}

PictureArea ChangedArea(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  const auto line = [](const std::vector<uint32_t>& picture, int y) {
    return picture.data() + static_cast<size_t>(y) * kWidthPx;
  };
  const auto same = [&](int y) {
    return std::memcmp(line(before, y), line(after, y), kWidthPx * sizeof(uint32_t)) == 0;
  };
  PictureArea area;
  int top = 0;
  while (top < kHeightPx && same(top)) ++top;
  if (top == kHeightPx) return area;
  int bottom = kHeightPx - 1;
  while (same(bottom)) --bottom;
  int left = kWidthPx;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint32_t* a = line(before, y);
    const uint32_t* b = line(after, y);
    for (int x = 0; x < left; ++x) {
      if (a[x] != b[x]) {
        left = x;
        break;
      }
    }
    for (int x = kWidthPx - 1; x > right; --x) {
      if (a[x] != b[x]) {
        right = x;
        break;
      }
    }
  }
  return {left, top, right, bottom};
}

void ScaleFrame(const std::vector<uint32_t>& picture, int scale, uint32_t* out, int pitchPx,
                const PictureArea& area) {
  const int height = kFrameHeightPx * scale;
  const int last = FirstFrameRowFor(area.bottom + 1, height);
  const size_t firstPx = static_cast<size_t>(area.left) * static_cast<size_t>(scale);
  const size_t widthPx =
      static_cast<size_t>(area.right - area.left + 1) * static_cast<size_t>(scale);
  int previousRow = -1;
  const uint32_t* previousLine = nullptr;
  for (int d = FirstFrameRowFor(area.top, height); d < last; ++d) {
    uint32_t* line = out + static_cast<size_t>(d) * static_cast<size_t>(pitchPx) + firstPx;
    const int row = ScreenRowForFrameRow(d, height);
    if (row == previousRow) {
      std::memcpy(line, previousLine, widthPx * sizeof(uint32_t));
      continue;
    }
    const uint32_t* source = picture.data() + static_cast<size_t>(row) * kWidthPx;
    for (int x = area.left; x <= area.right; ++x) {
      std::fill_n(line + static_cast<size_t>(x - area.left) * static_cast<size_t>(scale), scale,
                  source[x]);
    }
    previousRow = row;
    previousLine = line;
  }
}

}  // namespace zel
