// The trainer's one-byte letter code for Russian text. Letters that look
// like Latin letters are held as those ASCII letters; the 47 others have the
// glyph codes 127 to 173; 174 and 175 are the quotation marks « and ».
// One table, used for typing, drawing and showing Russian everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zel {

// A Russian expression: one byte per letter or sign.
using RussianText = std::string;
using LetterCode = uint8_t;

// The codes of the letter forms that have no Latin look-alike: each has a
// glyph image of its own.
inline constexpr int kFirstGlyphCode = 127;
inline constexpr int kLastGlyphCode = 173;
inline constexpr int kGlyphCount = kLastGlyphCode - kFirstGlyphCode + 1;

inline constexpr bool IsGlyphCode(uint8_t b) { return b > 126 && b < 174; }

struct RussianLetter {
  char32_t capital;         // Unicode capital, e.g. U'Д'
  char32_t small;           // Unicode small letter
  LetterCode capitalCode;   // stored byte of the capital
  LetterCode smallCode;     // stored byte of the small letter
  char capitalKey;          // phonetic key that types the capital
  char smallKey;            // phonetic key that types the small letter
};

// The 33 letters of the Russian alphabet in order.
const RussianLetter* RussianLetters();
inline constexpr int kRussianLetterCount = 33;

// What a phonetic key types: a letter code or a sign; nothing for keys the
// table does not know (control keys, the character 127).
std::optional<LetterCode> CodeForPhoneticKey(char key);

// The phonetic key that types a Unicode Cyrillic letter (the key a Russian
// keyboard layout's letter stands for); nothing for other characters.
std::optional<char> PhoneticKeyForLetter(char32_t letter);

// The Unicode character a stored byte of Russian text shows: the Cyrillic
// letter for glyph codes, « » for 174 and 175, otherwise the CP437 character.
// Look-alike Latin letters come back as themselves (their Cyrillic meaning
// depends on the text being Russian): see CyrillicForLookAlike.
char32_t UnicodeForGlyphCode(LetterCode code);
// The Cyrillic letter a look-alike Latin byte stands for in Russian text
// (A -> А, b -> Ь, y -> у, ...), or 0 when the byte is none.
char32_t CyrillicForLookAlike(LetterCode code);
// The stored byte for a Unicode Cyrillic letter, or nothing.
std::optional<LetterCode> CodeForCyrillic(char32_t letter);

}  // namespace zel
