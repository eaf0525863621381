// UTF-8, strictly: the one decoder of a character and the one encoder that
// every reader and writer of Unicode text shares. Overlong forms,
// surrogates and values past U+10FFFF are invalid, so that text in another
// encoding (Windows-1251, KOI8-R) is caught instead of misread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zel {

// Decodes the character that starts at `at` into `character` and moves
// `at` past it. False for a malformed or cut-off sequence, leaving `at`
// where it was.
bool NextUtf8Character(std::string_view text, size_t& at, char32_t& character);

// Appends the UTF-8 form of one character.
void AppendUtf8(std::string& out, char32_t character);

}  // namespace zel
