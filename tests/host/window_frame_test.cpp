#include "host/window_frame.h"

#include <gtest/gtest.h>

#include "screen/screen.h"

namespace zel {
namespace {

TEST(WindowFrame, PlacesTheLargestWholeScaleCentred) {
  struct Case {
    int windowW, windowH;
    FramePlacement expected;
  };
  const Case cases[] = {
      {640, 480, {1, 0, 0, 640, 480}},
      {1280, 1024, {2, 0, 32, 1280, 960}},
      {1919, 1440, {2, 319, 240, 1280, 960}},
      {1920, 1080, {2, 320, 60, 1280, 960}},
      {3840, 2160, {4, 640, 120, 2560, 1920}},
      // Smaller than the frame: scale 1, overhanging evenly.
      {600, 400, {1, -20, -40, 640, 480}},
  };
  for (const Case& c : cases) {
    const FramePlacement p = PlaceFrame(c.windowW, c.windowH);
    SCOPED_TRACE(std::to_string(c.windowW) + "x" + std::to_string(c.windowH));
    EXPECT_EQ(p.scale, c.expected.scale);
    EXPECT_EQ(p.xPx, c.expected.xPx);
    EXPECT_EQ(p.yPx, c.expected.yPx);
    EXPECT_EQ(p.widthPx, c.expected.widthPx);
    EXPECT_EQ(p.heightPx, c.expected.heightPx);
  }
}

// A screenshot scaled back to 640 x 350 by sampling each screen row's band
// at its centre must give every row back, at every scale.
TEST(WindowFrame, RowStretchIsUndoneBySamplingBandCentres) {
  for (int scale = 1; scale <= 6; ++scale) {
    const int height = kFrameHeightPx * scale;
    int previous = 0;
    for (int d = 0; d < height; ++d) {
      const int row = ScreenRowForFrameRow(d, height);
      ASSERT_TRUE(row == previous || row == previous + 1) << "scale " << scale << " row " << d;
      previous = row;
    }
    EXPECT_EQ(previous, kHeightPx - 1);
    for (int y = 0; y < kHeightPx; ++y) {
      const int centre = (2 * y + 1) * height / (2 * kHeightPx);
      EXPECT_EQ(ScreenRowForFrameRow(centre, height), y) << "scale " << scale;
    }
  }
}

TEST(WindowFrame, ScaledPictureSamplesBackToTheOriginal) {
  std::vector<uint32_t> picture(static_cast<size_t>(kWidthPx) * kHeightPx);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i);
  for (int scale : {1, 2, 3}) {
    const int width = kFrameWidthPx * scale;
    const int height = kFrameHeightPx * scale;
    const int pitch = width + 3;
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    std::vector<uint32_t> frame(static_cast<size_t>(pitch) * height, kUntouched);
    ScaleFrame(picture, scale, frame.data(), pitch);
    const auto at = [&](int x, int d) { return frame[static_cast<size_t>(d) * pitch + x]; };
    for (int d = 0; d < height; ++d) {
      for (int x = width; x < pitch; ++x) ASSERT_EQ(at(x, d), kUntouched);
    }
    for (int y = 0; y < kHeightPx; ++y) {
      const int d = (2 * y + 1) * height / (2 * kHeightPx);
      for (int x = 0; x < kWidthPx; ++x) {
        for (int k = 0; k < scale; ++k) {
          ASSERT_EQ(at(x * scale + k, d), picture[static_cast<size_t>(y) * kWidthPx + x])
              << "scale " << scale << " at " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace zel
