// The 8 x 14 character font: for each CP437 byte, 14 rows of 8 pixels,
// bit 7 the leftmost. Built from a console font at build time.
#pragma once

#include <cstdint>

namespace zel {

const uint8_t* FontGlyph(uint8_t byte);

}  // namespace zel
