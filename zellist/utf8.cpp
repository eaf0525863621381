// Strict UTF-8 decoding.
#include "zellist/utf8.h"

#include <cstdint>

#include "screen/cp437.h"

namespace zel::zellist {

bool DecodeUtf8(std::string_view text, std::u32string& characters) {
  characters.clear();
  characters.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      characters.push_back(lead);
      ++i;
      continue;
    }
    int length;
    char32_t c;
    char32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1F;
      smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0F;
      smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07;
      smallest = 0x10000;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(length) > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if (c < smallest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    characters.push_back(c);
    i += static_cast<size_t>(length);
  }
  return true;
}

std::string Utf8Of(char32_t character) {
  std::string out;
  AppendUtf8(out, character);
  return out;
}

}  // namespace zel::zellist
