// The glyph template file "blank1.rus": a saved blank glyph image that gives
// every letter image its frame before the letter table is written over it.
//
// Layout: a marker byte 0xFD; the segment and the offset of the address the
// image was saved from (two 16-bit little-endian words, not used when
// loading); the data length L (16-bit little-endian); then L bytes of data,
// a blank image in the graphics screen's image format.
#pragma once

#include <cstdint>
#include <string>

namespace zel {

inline constexpr uint8_t kTemplateMarker = 0xFD;
inline constexpr int kTemplateHeaderBytes = 7;
inline constexpr const char* kTemplateFileName = "blank1.rus";

// The bytes of the template file that ships with the trainer: a blank image
// 16 pixels wide and 13 high, saved whole as the 164-byte image buffer.
std::string BlankTemplateBytes();

}  // namespace zel
