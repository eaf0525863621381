// Strict UTF-8 decoding of whole lines for the text files that zellist
// reads, over the one decoder of a character: overlong forms, surrogates and
// values past U+10FFFF are invalid, so that a file in another encoding
// (Windows-1251, KOI8-R) is caught instead of misread.
#pragma once

#include <string>
#include <string_view>

namespace zel::zellist {

// The characters of `text`; false when it is not valid UTF-8. With
// `typographic`, whether any character lies outside ASCII and the Russian
// alphabet (and so may need the learners' typography mended).
bool DecodeUtf8(std::string_view text, std::u32string& characters, bool* typographic = nullptr);

// One character, or a run of them, as UTF-8.
std::string Utf8Of(char32_t character);
std::string Utf8Of(std::u32string_view text);

}  // namespace zel::zellist
