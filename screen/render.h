// The screen model as the 640 x 350 picture that a PC monitor showed: text
// mode cells drawn with the 8 x 14 font, graphics mode pixels through the
// palette. Used by the window and by pictures of screens.
#pragma once

#include <cstdint>
#include <vector>

#include "screen/screen.h"

namespace zel {

// 0xRRGGBB of each of the 16 PC colours.
uint32_t PcColourRgb(int colour);

// One 0xRRGGBB value per pixel, row by row. `cursorOn` draws the text mode
// cursor (when it is visible) as the underline a PC shows.
std::vector<uint32_t> RenderRgb(const Screen& screen, bool cursorOn);

}  // namespace zel
