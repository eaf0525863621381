// The letter code table: stored bytes of Russian words, the phonetic keys,
// and the Unicode letters the codes stand for.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "letters/letter_codes.h"
#include "tests/support/session.h"

namespace zel {
namespace {

using test::Bytes;

// Encodes a Unicode Russian word through the letter table.
RussianText Encode(std::u32string_view word) {
  RussianText text;
  for (char32_t letter : word) {
    const std::optional<LetterCode> code = CodeForCyrillic(letter);
    EXPECT_TRUE(code.has_value()) << static_cast<uint32_t>(letter);
    text.push_back(static_cast<char>(code.value_or(0)));
  }
  return text;
}

// The same word typed letter by letter on the phonetic keyboard.
RussianText TypeOnKeys(std::u32string_view word) {
  RussianText text;
  for (char32_t letter : word) {
    const std::optional<char> key = PhoneticKeyForLetter(letter);
    EXPECT_TRUE(key.has_value()) << static_cast<uint32_t>(letter);
    const std::optional<LetterCode> code = CodeForPhoneticKey(key.value_or('\0'));
    text.push_back(static_cast<char>(code.value_or(0)));
  }
  return text;
}

TEST(LetterCodes, WordsAreStoredAsTheirBytes) {
  const struct {
    std::u32string_view word;
    RussianText bytes;
  } cases[] = {
      {U"ДОМ", Bytes({133, 79, 77})},
      {U"дом", Bytes({134, 111, 148})},
      {U"я", Bytes({127})},
      {U"КОТ", "KOT"},
      {U"ВНРСуЬ", "BHPCyb"},
      {U"ЁёЩщЪъ", Bytes({135, 136, 162, 163, 164, 165})},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.word), c.bytes);
    EXPECT_EQ(TypeOnKeys(c.word), c.bytes);
  }
}

// The glyph codes follow the alphabet with the look-alike forms left out,
// and small я comes first at 127.
TEST(LetterCodes, GlyphCodesRunThroughTheAlphabetWithoutAGap) {
  const std::u32string_view glyphLetters =
      U"яБбвГгДдЁёЖжЗзИиЙйкЛлмнПптУФфЦцЧчШшЩщЪъЫыьЭэЮюЯ";
  ASSERT_EQ(glyphLetters.size(), static_cast<size_t>(kGlyphCount));
  for (int code = kFirstGlyphCode; code <= kLastGlyphCode; ++code) {
    const char32_t letter = glyphLetters[static_cast<size_t>(code - kFirstGlyphCode)];
    EXPECT_EQ(UnicodeForGlyphCode(static_cast<LetterCode>(code)), letter) << code;
    EXPECT_EQ(CodeForCyrillic(letter), code);
  }
  // Every letter form is either a glyph code or an ASCII look-alike letter.
  std::set<int> codes;
  int lookAlikes = 0;
  for (int i = 0; i < kRussianLetterCount; ++i) {
    for (LetterCode code : {RussianLetters()[i].capitalCode, RussianLetters()[i].smallCode}) {
      codes.insert(code);
      if (!IsGlyphCode(code)) {
        ++lookAlikes;
        EXPECT_TRUE(std::isalpha(code)) << int(code);
      }
    }
  }
  EXPECT_EQ(codes.size(), 66u);
  EXPECT_EQ(lookAlikes, 19);
}

TEST(LetterCodes, LookAlikeBytesNameTheirCyrillicLetters) {
  const struct {
    int byte;
    char32_t letter;
  } cases[] = {{'A', U'А'}, {'B', U'В'}, {'H', U'Н'}, {'P', U'Р'}, {'C', U'С'}, {'b', U'Ь'},
               {'y', U'у'}, {'x', U'х'}, {'D', 0},     {'Y', 0},     {'~', 0},     {133, 0}};
  for (const auto& c : cases) EXPECT_EQ(CyrillicForLookAlike(c.byte), c.letter) << c.byte;
}

TEST(LetterCodes, QuotesAndTildeShowAsCharactersNotLetters) {
  EXPECT_EQ(UnicodeForGlyphCode(174), U'«');
  EXPECT_EQ(UnicodeForGlyphCode(175), U'»');
  EXPECT_EQ(UnicodeForGlyphCode(126), U'~');
  EXPECT_FALSE(IsGlyphCode(174));
  EXPECT_FALSE(IsGlyphCode(126));
  EXPECT_TRUE(IsGlyphCode(127));
}

// The trainer changes case with the ASCII rule only: ух becomes "YX", of
// which only X is a Russian letter (Х).
TEST(LetterCodes, AsciiUpperCasingOfUkh) {
  RussianText text = Encode(U"ух");
  ASSERT_EQ(text, Bytes({121, 120}));
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(text, Bytes({89, 88}));
  EXPECT_EQ(CyrillicForLookAlike(89), 0u);
  EXPECT_EQ(CyrillicForLookAlike(88), U'Х');
}

TEST(LetterCodes, PhoneticKeysForRussianLayoutLetters) {
  const struct {
    char32_t letter;
    char key;
    int code;
  } cases[] = {{U'д', 'd', 134}, {U'Д', 'D', 133}, {U'а', 'a', 97},   {U'ё', '\\', 136},
               {U'Ё', '|', 135}, {U'ж', '\'', 138}, {U'Ж', '"', 137}, {U'ь', ';', 168},
               {U'Ь', ':', 98},  {U'э', '`', 170},  {U'щ', ']', 163}, {U'у', 'u', 121}};
  for (const auto& c : cases) {
    EXPECT_EQ(PhoneticKeyForLetter(c.letter), c.key) << static_cast<uint32_t>(c.letter);
    EXPECT_EQ(CodeForPhoneticKey(c.key), c.code) << c.key;
  }
  for (char32_t other : {U'a', U'і', U'є', U'«', U'№'}) {
    EXPECT_FALSE(PhoneticKeyForLetter(other)) << static_cast<uint32_t>(other);
  }
}

TEST(LetterCodes, SignKeysAndRefusedKeys) {
  const std::string keys = "!@#$%^&*()_-<,>.?/ 09";
  const std::string gives = Bytes({33, 43, 61, 36, 37, 174, 175, 58, 40, 41, 95, 45, 34, 39,
                                   59, 46, 63, 47, 32, 48, 57});
  ASSERT_EQ(keys.size(), gives.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(CodeForPhoneticKey(keys[i]), static_cast<uint8_t>(gives[i])) << keys[i];
  }
  for (int refused : {0, 8, 9, 13, 27, 31, 127, 128, 130, 255}) {
    EXPECT_FALSE(CodeForPhoneticKey(static_cast<char>(refused))) << refused;
  }
}

// Every Latin letter and the keys " ' : ; + = { [ } ] ~ ` | \ type letters,
// and no key types a comma.
TEST(LetterCodes, EveryLetterKeyTypesARussianLetter) {
  std::string letterKeys = "\"':;+={[}]~`|\\";
  for (char c = 'A'; c <= 'Z'; ++c) letterKeys += {c, static_cast<char>(c + 32)};
  std::set<int> typed;
  for (char key : letterKeys) {
    const std::optional<LetterCode> code = CodeForPhoneticKey(key);
    ASSERT_TRUE(code) << key;
    EXPECT_TRUE(IsGlyphCode(*code) || CyrillicForLookAlike(*code) != 0) << key;
    typed.insert(*code);
  }
  EXPECT_EQ(typed.size(), 66u);
  for (int key = 32; key < 127; ++key) EXPECT_NE(CodeForPhoneticKey(static_cast<char>(key)), ',');
}

}  // namespace
}  // namespace zel
