// The typed answer field: its length limit, Enter, the keys it ignores,
// Backspace, and Russian typed through the phonetic keyboard.
#include <gtest/gtest.h>

#include "tests/testing/testing_session.h"
#include "trainer/testing/typed_answer.h"

namespace zel {
namespace {

using test::Russian;
using test::TestingSession;
using test::ViewText;

// Runs TypeAnswer on scripted keys and compares the stored answer with the cells on row 13. The
// direction decides the keyboard: Russian to English takes plain letters, English to Russian turns
// keys into letter codes. Stored text is therefore one byte a letter, while the expected screen
// text is UTF-8 and has to be measured in characters.
struct TypedCase {
  const char* name;
  Direction direction;
  std::vector<Key> keys;
  std::string answer;     // as stored
  std::string shownFrom36;  // row 13 from column 36, as the terminal shows it
};

// Control keys can be written inside the text as \r, \b and \t. Extended and Unicode keys cannot,
// so cases join them on with the operator below.
std::vector<Key> Keys(std::string_view text) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(CharKey(c));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The number of characters in UTF-8 text.
int Characters(const std::string& utf8) {
  int count = 0;
  // Skips UTF-8 continuation bytes, whose top two bits are 10. The letter д is D0 B4: D0 counts
  // and B4 does not, so it adds 1.
  for (unsigned char b : utf8) count += (b & 0xC0) != 0x80;
  return count;
}

// Needed because std::string's own repeat takes a single char, and a Cyrillic letter is two bytes.
std::string Repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class TypedAnswers : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedAnswers, Field) {
  const TypedCase& c = GetParam();
  TestingSession s;
  s.state().direction = c.direction;
  s.screen().SetScreenMode(GraphicsMode);
  // The field takes its text color from the caller, while its label has a color of its own.
  s.screen().SetColors(15, 1);
  for (const Key& key : c.keys) s.presenter.Press(key);
  s.presenter.Press(CharKey('!'));  // left over unless the field takes it
  // Starts as false so that a run that ends inside the field fails the check.
  bool given = false;
  s.Run([&] { given = TypeAnswer(s.trainer); });
  EXPECT_TRUE(given);
  EXPECT_EQ(s.state().givenAnswer, c.answer);
  // Only the '!' may be left. In the cases of 33 letters there is no Enter, so this also shows
  // that the last letter ends the entry by itself.
  EXPECT_EQ(s.presenter.KeysLeft(), 1u);
  EXPECT_EQ(ViewText(s.screen(), 13, 36, 35 + Characters(c.shownFrom36)), c.shownFrom36);
}

// The underscore stands in the cell after the last letter. In "дoм_" the o is Latin, because
// look-alike letters are shown that way. In "\bab\b\bc" the first Backspace finds nothing to drop,
// the other two remove b and a, and c remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedAnswers,
    ::testing::Values(
        TypedCase{"ThirtyThreeCharactersEndTheEntry", Direction::RussianToEnglish, Keys(std::string(33, 'a')),
                  std::string(33, 'a'), std::string(33, 'a') + "_"},
        TypedCase{"EnterAtOnceGivesEmptyAnswer", Direction::RussianToEnglish, Keys("\r"), "", "_ "},
        TypedCase{"CommaAndControlKeysIgnored", Direction::RussianToEnglish,
                  Keys("a,b\t") + std::vector<Key>{ExtendedKey(kScanLeft)} + Keys("\r"), "ab", "ab_ "},
        TypedCase{"BackspaceDropsALetterAndNothingWhenEmpty", Direction::RussianToEnglish, Keys("\bab\b\bc\r"),
                  "c", "c_ "},
        TypedCase{"BlanksAreKept", Direction::RussianToEnglish, Keys(" to go \r"), " to go ", " to go _"},
        TypedCase{"RussianLetters", Direction::EnglishToRussian, Keys("dom\r"), Russian("dom"), "дoм_"},
        TypedCase{"BackspaceOverAGlyph", Direction::EnglishToRussian, Keys("d\bo\r"), Russian("o"), "o_ "},
        TypedCase{"CommaTypesAnApostrophe", Direction::EnglishToRussian, Keys("a,\r"), "a'", "a'_"},
        TypedCase{"RussianLayoutLetters", Direction::EnglishToRussian,
                  std::vector<Key>{UnicodeKey(U'д'), UnicodeKey(U'я')} + Keys("\r"), Russian("dq"), "дя_"},
        TypedCase{"ThirtyThreeRussianLetters", Direction::EnglishToRussian, Keys(std::string(33, 'd')),
                  std::string(33, '\x86'), Repeated("д", 33) + "_"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TypedAnswer, EscAbandonsTheQuestion) {
  for (Direction d : {Direction::RussianToEnglish, Direction::EnglishToRussian}) {
    TestingSession s;
    s.state().direction = d;
    s.screen().SetScreenMode(GraphicsMode);
    s.presenter.Type("ab\x1b");
    // Starts as true, so only a real return of false passes.
    bool given = true;
    s.Run([&] { given = TypeAnswer(s.trainer); });
    EXPECT_FALSE(given);
  }
}

TEST(TypedAnswer, FieldLayout) {
  TestingSession s;
  s.state().direction = Direction::RussianToEnglish;
  s.screen().SetScreenMode(GraphicsMode);
  s.screen().SetColors(15, 1);
  s.Run([&] { TypeAnswer(s.trainer); });
  EXPECT_EQ(ViewText(s.screen(), 13, 16, 37), "Type your answer:   _ ");
  EXPECT_EQ(s.screen().CellAt(13, 16).foreground, 11);
  // The line lies under columns 36 to 68, one cell for each of the 33 letters allowed.
  EXPECT_EQ(ViewText(s.screen(), 14, 35, 69), " " + Repeated("─", 33) + " ");
  EXPECT_EQ(s.screen().CellAt(13, 36).foreground, 15);
}

}  // namespace
}  // namespace zel
