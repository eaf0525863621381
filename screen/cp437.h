// The IBM PC character set (code page 437) and Unicode: every program keeps
// text as CP437 bytes; hosts show and type Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/utf8.h"

namespace zel {

// The Unicode character that a CP437 byte shows (byte 0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t byte);

// The CP437 byte for a Unicode character, or -1 when CP437 has none.
int UnicodeToCp437(char32_t character);

// CP437 bytes as UTF-8 text, and back; `FromUtf8` gives false for text that
// is not valid UTF-8 or holds a character CP437 does not have.
std::string Cp437ToUtf8(std::string_view bytes);
bool Cp437FromUtf8(std::string_view utf8, std::string& bytes);

}  // namespace zel
