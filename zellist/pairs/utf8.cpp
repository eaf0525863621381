// Strict UTF-8 decoding.
#include "zellist/pairs/utf8.h"

#include <cstdint>
#include <cstring>

#include "screen/cp437.h"

namespace zel::zellist {

bool DecodeUtf8(std::string_view text, std::u32string& characters, bool* typographic) {
  // Written in place into room for the longest outcome (one character a
  // byte): this runs on every character of an import. The room left from
  // the line before is not cleared again.
  if (characters.size() < text.size()) characters.resize(text.size());
  char32_t* out = characters.data();
  char32_t unusual = 0;
  size_t i = 0;
  while (i < text.size()) {
    // Runs of ASCII eight bytes at a time.
    while (i + 8 <= text.size()) {
      uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (word & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) *out++ = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      i += 8;
    }
    if (i >= text.size()) break;
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      *out++ = lead;
      ++i;
      continue;
    }
    // Two-byte forms (Cyrillic, Latin-1) are the most common.
    if ((lead & 0xE0) == 0xC0 && lead >= 0xC2 && i + 1 < text.size() &&
        (static_cast<uint8_t>(text[i + 1]) & 0xC0) == 0x80) {
      const char32_t c = static_cast<char32_t>((lead & 0x1F) << 6 | (static_cast<uint8_t>(text[i + 1]) & 0x3F));
      *out++ = c;
      if (c >= 0xA0 && (c <= 0x400 || c >= 0x450 || c == 0x40D)) unusual = c;
      i += 2;
      continue;
    }
    char32_t c;
    if (!NextUtf8Character(text, i, c)) {
      characters.clear();
      return false;
    }
    *out++ = c;
    unusual = c;
  }
  characters.resize(static_cast<size_t>(out - characters.data()));
  if (typographic) *typographic = unusual != 0;
  return true;
}

std::string Utf8Of(char32_t character) {
  std::string out;
  AppendUtf8(out, character);
  return out;
}

std::string Utf8Of(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

}  // namespace zel::zellist
