// The letter code table, written once: every Russian letter with its stored
// bytes and its phonetic keys, and the keys that type signs. Typing, drawing
// and the cell view of the screen all read it from here.
#include "letters/letter_codes.h"

#include <array>
#include <utility>

#include "screen/cp437.h"

namespace zel {
namespace {

// Capital and small form, their stored bytes, and the keys that type them.
// A stored byte below 127 is the Latin look-alike the letter is held as.
constexpr std::array<RussianLetter, kRussianLetterCount> kLetters = {{
    {U'А', U'а', 65, 97, 'A', 'a'},
    {U'Б', U'б', 128, 129, 'B', 'b'},
    {U'В', U'в', 66, 130, 'V', 'v'},
    {U'Г', U'г', 131, 132, 'G', 'g'},
    {U'Д', U'д', 133, 134, 'D', 'd'},
    {U'Е', U'е', 69, 101, 'E', 'e'},
    {U'Ё', U'ё', 135, 136, '|', '\\'},
    {U'Ж', U'ж', 137, 138, '"', '\''},
    {U'З', U'з', 139, 140, 'Z', 'z'},
    {U'И', U'и', 141, 142, 'I', 'i'},
    {U'Й', U'й', 143, 144, 'J', 'j'},
    {U'К', U'к', 75, 145, 'K', 'k'},
    {U'Л', U'л', 146, 147, 'L', 'l'},
    {U'М', U'м', 77, 148, 'M', 'm'},
    {U'Н', U'н', 72, 149, 'N', 'n'},
    {U'О', U'о', 79, 111, 'O', 'o'},
    {U'П', U'п', 150, 151, 'P', 'p'},
    {U'Р', U'р', 80, 112, 'R', 'r'},
    {U'С', U'с', 67, 99, 'S', 's'},
    {U'Т', U'т', 84, 152, 'T', 't'},
    {U'У', U'у', 153, 121, 'U', 'u'},
    {U'Ф', U'ф', 154, 155, 'F', 'f'},
    {U'Х', U'х', 88, 120, 'X', 'x'},
    {U'Ц', U'ц', 156, 157, 'C', 'c'},
    {U'Ч', U'ч', 158, 159, 'H', 'h'},
    {U'Ш', U'ш', 160, 161, 'W', 'w'},
    {U'Щ', U'щ', 162, 163, '}', ']'},
    {U'Ъ', U'ъ', 164, 165, '+', '='},
    {U'Ы', U'ы', 166, 167, 'Y', 'y'},
    {U'Ь', U'ь', 98, 168, ':', ';'},
    {U'Э', U'э', 169, 170, '~', '`'},
    {U'Ю', U'ю', 171, 172, '{', '['},
    {U'Я', U'я', 173, 127, 'Q', 'q'},
}};

struct SignKey {
  char key;
  LetterCode code;
};

// The keys that type signs. The comma, less-than and greater-than keys stand
// in for the apostrophe, double quote and semicolon, whose own keys type
// letters; no key types a comma into Russian text.
constexpr std::array<SignKey, 18> kSignKeys = {{
    {'!', 33}, {'@', 43}, {'#', 61}, {'$', 36}, {'%', 37}, {'^', 174},
    {'&', 175}, {'*', 58}, {'(', 40}, {')', 41}, {'_', 95}, {'-', 45},
    {'<', 34}, {',', 39}, {'>', 59}, {'.', 46}, {'?', 63}, {'/', 47},
}};

// The Cyrillic letter of each stored byte, split as the two lookups ask
// for it: the look-alike bytes and the glyph codes. Every character of an
// import and an export passes through these.
struct LettersByByte {
  std::array<char32_t, 256> lookAlike{};
  std::array<char32_t, 256> glyph{};
};

constexpr LettersByByte MakeLettersByByte() {
  LettersByByte table;
  for (const RussianLetter& letter : kLetters) {
    for (const auto& [code, unicode] : {std::pair{letter.capitalCode, letter.capital},
                                        std::pair{letter.smallCode, letter.small}}) {
      (IsGlyphCode(code) ? table.glyph : table.lookAlike)[code] = unicode;
    }
  }
  return table;
}

constexpr LettersByByte kLettersByByte = MakeLettersByByte();

}  // namespace

const RussianLetter* RussianLetters() { return kLetters.data(); }

std::optional<LetterCode> CodeForPhoneticKey(char key) {
  if (key == ' ' || (key >= '0' && key <= '9')) return static_cast<LetterCode>(key);
  for (const RussianLetter& letter : kLetters) {
    if (key == letter.capitalKey) return letter.capitalCode;
    if (key == letter.smallKey) return letter.smallCode;
  }
  for (const SignKey& sign : kSignKeys) {
    if (key == sign.key) return sign.code;
  }
  return std::nullopt;
}

std::optional<char> PhoneticKeyForLetter(char32_t letter) {
  for (const RussianLetter& entry : kLetters) {
    if (letter == entry.capital) return entry.capitalKey;
    if (letter == entry.small) return entry.smallKey;
  }
  return std::nullopt;
}

// CP437 itself has « and » at 174 and 175, so only the glyph codes need the
// table.
char32_t UnicodeForGlyphCode(LetterCode code) {
  if (IsGlyphCode(code)) return kLettersByByte.glyph[code];
  return Cp437ToUnicode(code);
}

char32_t CyrillicForLookAlike(LetterCode code) { return kLettersByByte.lookAlike[code]; }

std::optional<LetterCode> CodeForCyrillic(char32_t letter) {
  for (const RussianLetter& entry : kLetters) {
    if (letter == entry.capital) return entry.capitalCode;
    if (letter == entry.small) return entry.smallCode;
  }
  return std::nullopt;
}

}  // namespace zel
