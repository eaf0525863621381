#include "host/window/window_frame.h"

#include <gtest/gtest.h>

#include "screen/screen.h"

namespace zel {
namespace {

TEST(WindowFrame, PlacesTheLargestWholeScaleCentred) {
  struct Case {
    int windowW, windowH;
    FramePlacement expected;
  };
  // The scale is the smaller whole quotient of the two sides, but at least 1. For 1919 x 1440,
  // 1919 / 640 gives 2 and 1440 / 480 gives 3, so the scale is 2 and x is (1919 - 1280) / 2 = 319,
  // rounded down.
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
      // A step of two would mean that a screen row is missing from the frame.
      ASSERT_TRUE(row == previous || row == previous + 1) << "scale " << scale << " row " << d;
      previous = row;
    }
    EXPECT_EQ(previous, kHeightPx - 1);
    int d = 0;
    // The bound is inclusive: for y = kHeightPx the search runs out at d = height, so
    // FirstFrameRowFor also gives the end of the last row's band. d is not reset between rows,
    // because the mapping never goes backwards.
    for (int y = 0; y <= kHeightPx; ++y) {
      while (d < height && ScreenRowForFrameRow(d, height) < y) ++d;
      ASSERT_EQ(FirstFrameRowFor(y, height), d) << "scale " << scale << " screen row " << y;
    }
    for (int y = 0; y < kHeightPx; ++y) {
      // The middle of row y's band in whole numbers: at scale 1, row 1 gives 3 * 480 / 700 = 2 and
      // row 349 gives 479, still inside the frame.
      const int centre = (2 * y + 1) * height / (2 * kHeightPx);
      EXPECT_EQ(ScreenRowForFrameRow(centre, height), y) << "scale " << scale;
    }
  }
}

TEST(WindowFrame, ChangedAreaBoundsEveryChangedPixel) {
  const std::vector<uint32_t> before(static_cast<size_t>(kWidthPx) * kHeightPx, 0x0000AA);
  const auto changed = [&](std::initializer_list<std::pair<int, int>> pixels) {
    std::vector<uint32_t> after = before;
    for (auto [x, y] : pixels) after[static_cast<size_t>(y) * kWidthPx + x] = 0xFFFFFF;
    return ChangedArea(before, after);
  };
  EXPECT_TRUE(changed({}).Empty());
  EXPECT_EQ(changed({{0, 0}}), (PictureArea{0, 0, 0, 0}));
  EXPECT_EQ(changed({{639, 349}}), (PictureArea{639, 349, 639, 349}));
  // The leftmost and rightmost changes lie on rows inside the band.
  EXPECT_EQ(changed({{300, 10}, {5, 20}, {600, 30}, {310, 40}}), (PictureArea{5, 10, 600, 40}));
}

TEST(WindowFrame, ScaledPictureSamplesBackToTheOriginal) {
  std::vector<uint32_t> picture(static_cast<size_t>(kWidthPx) * kHeightPx);
  // Every pixel holds its own index, so a sample taken from the wrong place cannot match by
  // chance.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint32_t>(i);
  for (int scale : {1, 2, 3}) {
    const int width = kFrameWidthPx * scale;
    const int height = kFrameHeightPx * scale;
    // The three extra pixels per row tell pitch from width: code that mixed them up would shift
    // the rows or overwrite the padding.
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

// Redrawing only a changed area writes the frame pixels of that area (its
// columns, scaled, in the frame rows of its screen rows) and no others.
TEST(WindowFrame, ScalingAnAreaWritesOnlyItsPixels) {
  const std::vector<uint32_t> picture(static_cast<size_t>(kWidthPx) * kHeightPx, 0x55FF55);
  const int width = kFrameWidthPx * 2;
  const int height = kFrameHeightPx * 2;
  std::vector<uint32_t> frame(static_cast<size_t>(width) * height, 0);
  ScaleFrame(picture, 2, frame.data(), width, PictureArea{100, 160, 107, 161});
  for (int d = 0; d < height; ++d) {
    const int row = ScreenRowForFrameRow(d, height);
    for (int x = 0; x < width; ++x) {
      // Columns 100 to 107 at scale 2 cover frame columns 200 to 215, since the right edge is
      // inclusive.
      const bool inside = (row == 160 || row == 161) && x >= 200 && x < 216;
      ASSERT_EQ(frame[static_cast<size_t>(d) * width + x], inside ? 0x55FF55u : 0u)
          << "frame pixel " << x << "," << d;
    }
  }
}

}  // namespace
}  // namespace zel
