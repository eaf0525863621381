// Reading the notations decks use for stress, and writing the marks back.
#include "stress/stress_marks.h"

#include <gtest/gtest.h>

#include "letters/letter_codes.h"
#include "stress/stress_table.h"

namespace zel::stress {
namespace {

std::u32string U32(std::string_view utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<size_t>(n);
  }
  return out;
}

// Letter codes of plain Cyrillic text.
std::string Codes(std::string_view utf8) {
  std::string codes;
  StressPositions none;
  EXPECT_TRUE(ReadMarkedRussian(utf8, codes, none)) << utf8;
  return codes;
}

// The text with marks read out of it, written back with U+0301 after the
// stressed vowels (the form every export writes).
std::string Read(std::string_view utf8, Notations notations = {true, true, true}) {
  std::u32string text = U32(utf8);
  const VowelMarks marks = ReadStressMarks(text, notations);
  std::string plain;
  for (char32_t c : text) {
    if (c < 0x80) {
      plain += static_cast<char>(c);
    } else {
      std::string one;
      AppendMarkedRussian(one, std::string(1, static_cast<char>(*CodeForCyrillic(c))), {});
      plain += one;
    }
  }
  const std::string codes = Codes(plain);
  return MarkedRussian(codes, PositionsOfMarks(codes, marks));
}

TEST(StressMarks, EachNotationBecomesTheSameMark) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"за́мок", "за́мок"},  // U+0301 after the vowel
      {"замо́к", "замо́к"},
      {"за'мок", "за́мок"},  // apostrophe after the vowel
      {"замо’к", "замо́к"},  // a typographic one
      {"з+амок", "за́мок"},  // plus before the vowel
      {"+утро", "у́тро"},
      {"замОк", "замо́к"},               // a capital vowel inside
      {"до́брое у́тро", "до́брое у́тро"},   // one mark a word
      {"дОброе +утро", "до́брое у́тро"},  // notations mixed across words
      {"молоко", "молоко"},             // no marks
      {"Анна", "Анна"},                 // a capital that starts a word
      {"ООН", "ООН"},                   // an abbreviation
      {"О'Коннор", "О'Коннор"},         // a name's apostrophe
      {"д'Артаньян", "д'Артаньян"},     // an apostrophe after a consonant
      {"2+2=4", "2+2=4"},               // a plus before no vowel
      {"всЁ", "всё́"},                   // a capital ё is a mark too

      // A stressed capital first, and two marks in one word.
      {"Э'то моя' кни'га", "Э́то моя́ кни́га"},
      {"Я'блоко", "Я́блоко"},
      {"тре'хэта'жный", "тре́хэта́жный"},
      {"тр+ехэт+ажный", "тре́хэта́жный"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.in), c.out) << c.in;
}

TEST(StressMarks, OnlyTheNotationsAskedForAreRead) {
  EXPECT_EQ(Read("за́мок", {}), "за́мок");  // U+0301 always
  EXPECT_EQ(Read("за'мок з+амок замОк", {}), "за'мок з+амок замОк");
  EXPECT_EQ(Read("за'мок з+амок замОк", {.apostrophe = true}), "за́мок з+амок замОк");
  EXPECT_EQ(Read("за'мок з+амок замОк", {.plus = true}), "за'мок за́мок замОк");
  EXPECT_EQ(Read("за'мок з+амок замОк", {.capital = true}), "за'мок з+амок замо́к");
}

TEST(StressMarks, MarksAreDroppedWhenTheVowelsChanged) {
  // Cleaning turned "№" into "номер": the vowels no longer match.
  VowelMarks marks{2, {1}};
  EXPECT_TRUE(PositionsOfMarks(Codes("номер 5 а"), marks).empty());
  EXPECT_EQ(PositionsOfMarks(Codes("там - тут"), marks), (StressPositions{7}));
}

TEST(StressMarks, MarkedTextReadsBackOrIsRefused) {
  std::string codes;
  StressPositions stress;
  ASSERT_TRUE(ReadMarkedRussian("«до́м» 1", codes, stress));
  EXPECT_EQ(MarkedRussian(codes, stress), "«до́м» 1");
  EXPECT_EQ(stress, (StressPositions{2}));
  EXPECT_FALSE(ReadMarkedRussian("т\xCC\x81ам", codes, stress));  // after a consonant
  EXPECT_FALSE(ReadMarkedRussian("\xCC\x81", codes, stress));     // after nothing
  EXPECT_FALSE(ReadMarkedRussian("дом\x80", codes, stress));      // not UTF-8
  EXPECT_FALSE(ReadMarkedRussian("ї", codes, stress));            // no letter code
}

TEST(StressMarks, SpokenStressIsTheMarksOrElseYo) {
  const std::string codes = Codes("ёлка зелёная ёж");
  EXPECT_EQ(SpokenStress(codes, {}), (StressPositions{0, 8, 13}));
  // A mark in a word outweighs its ё (a compound: трёхэта́жный).
  const std::string compound = Codes("трёхэтажный");
  EXPECT_EQ(SpokenStress(compound, {7}), (StressPositions{7}));
  // A hyphenated word is one word: its marks alone; unmarked, the engine's.
  const std::string hyphenated = Codes("по-русски всё-таки");
  EXPECT_EQ(SpokenStress(hyphenated, {4}), (StressPositions{4}));
  EXPECT_EQ(SpokenStress(hyphenated, {}), (StressPositions{}));
}

TEST(StressMarks, AHyphenJoinsLettersIntoOneWord) {
  const std::string codes = Codes("кто-то - из-за -да дом-");
  std::vector<std::pair<size_t, size_t>> words;
  for (const RussianWord& w : RussianWords(codes)) words.push_back({w.first, w.last});
  EXPECT_EQ(words, (std::vector<std::pair<size_t, size_t>>{{0, 6}, {9, 14}, {16, 18}, {19, 22}}));
}

TEST(StressTable, PairsAreFoundByBothExpressionsAndWrittenOnce) {
  StressTable table;
  table.Set("castle", Codes("замок"), {1});
  table.Set("lock", Codes("замок"), {3});
  EXPECT_EQ(table.Of("castle", Codes("замок")), (StressPositions{1}));
  EXPECT_EQ(table.Of("lock", Codes("замок")), (StressPositions{3}));
  EXPECT_EQ(table.Find("door", Codes("замок")), nullptr);

  StressFileText text;
  text.Add("castle", Codes("замок"), {1});
  text.Add("castle", Codes("замок"), {1});  // the same pair again
  text.Add("house", Codes("дом"), {});      // no marks: no line
  text.Add("caf\x82", Codes("кафе"), {3});  // CP437 é
  EXPECT_EQ(text.Text(), "zelvora stress marks 1\ncastle\tза́мок\ncafé\tкафе́\n");

  StressTable read;
  EXPECT_TRUE(ReadStressLine("café\tкафе́\r", read));
  EXPECT_EQ(read.Of("caf\x82", Codes("кафе")), (StressPositions{3}));
  for (const char* bad : {"zelvora stress marks 1", "castle\tзамок", "\tза́мок", "castle за́мок",
                          "castle\tт\xCC\x81ам"}) {
    EXPECT_FALSE(ReadStressLine(bad, read)) << bad;
  }
}

}  // namespace
}  // namespace zel::stress
