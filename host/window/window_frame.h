// The window's picture: the 640 x 350 screen scaled by a whole number to the
// 4:3 shape of a PC monitor, 640 x 480 pixels at scale 1, and centred in the
// window with black bars. Columns are repeated `scale` times; rows are
// stretched 480/350 times by nearest neighbour, so each screen row covers one
// or two frame rows at scale 1 (more at larger scales).
//
// Frame row d shows screen row floor((d + 0.5) * 350 / frameHeight): the
// screen row under the centre of the frame row. That choice makes the
// stretch invertible: sampling the frame at the centre of each screen row's
// band, (y + 0.5) * frameHeight / 350, gives back screen row y exactly,
// which is what lets a screenshot be compared pixel for pixel with the model.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/screen.h"

namespace zel {

inline constexpr int kFrameWidthPx = 640;
inline constexpr int kFrameHeightPx = 480;

// Where the frame sits inside a window, in window pixels.
struct FramePlacement {
  int scale;
  int xPx;
  int yPx;
  int widthPx;
  int heightPx;
};

// The largest whole scale (at least 1) whose frame fits the given area.
int FitScale(int widthPx, int heightPx);

// The frame at the largest scale that fits the window, centred.
FramePlacement PlaceFrame(int windowWidthPx, int windowHeightPx);

// The screen row that frame row `frameRow` shows, for a frame `frameHeightPx`
// rows tall.
int ScreenRowForFrameRow(int frameRow, int frameHeightPx);
// The first frame row that shows screen row `screenRow` (or a later one);
// for screen row 350, the frame's height.
int FirstFrameRowFor(int screenRow, int frameHeightPx);

// A rectangle of the 640 x 350 picture, edges included; empty when right <
// left.
struct PictureArea {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  bool Empty() const { return right < left; }
  bool operator==(const PictureArea&) const = default;
};

inline constexpr PictureArea kWholePicture{0, 0, kWidthPx - 1, kHeightPx - 1};

// The smallest area outside which two pictures are the same, so that a
// blink of the cursor or a typed letter sends only a few pixels.
PictureArea ChangedArea(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after);

// Scales the 640 x 350 picture (0xRRGGBB per pixel) into `out`, a frame of
// 640·scale x 480·scale pixels whose rows are `pitchPx` pixels apart. Only
// the frame pixels that show `area` are written, so a blink of the cursor
// costs the pixels of one cell.
void ScaleFrame(const std::vector<uint32_t>& picture, int scale, uint32_t* out, int pitchPx,
                const PictureArea& area = kWholePicture);

}  // namespace zel
