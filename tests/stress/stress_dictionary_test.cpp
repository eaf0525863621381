// Reading the capital-vowel notation of a stress dictionary, on a few lines
// in the form of the Mueller dictionary, and the verdicts drawn from the
// ways a form is marked.
#include "stress/stress_dictionary.h"

#include <gtest/gtest.h>

namespace zel::stress {
namespace {

// Headwords at the start of a line, their Russian indented below.
constexpr std::string_view kText =
    "castle\n"
    "   1) зАмок; дворЕц; ЛОндон\n"
    "   2) ладьЯ, в зАмке\n"
    "lock\n"
    "   замОк, на замОк; СШ; ООН\n"
    "acorn\n"
    "   жЁлудь; трЁхэтАжный; трёхэтАжный дом; ещё\n"
    "name\n"
    "   Имя (болезни); Англия\n"
    "somebody\n"
    "   ктО-нибудь; по-англИйски; из-за\n"
    "sea\n"
    "   мОре мОре мОре мОре мОре морЕ\n"
    "ask\n"
    "   спрОсит спросИт\n";

std::unordered_set<std::string> Wanted() {
  std::unordered_set<std::string> wanted;
  for (const char* form :
       {"замок", "дворец", "лондон", "ладья", "замке", "сш", "оон", "желудь", "трехэтажный", "еще",
        "имя", "болезни", "англия", "кто-нибудь", "по-английски", "из-за", "море", "спросит"}) {
    wanted.insert(form);
  }
  return wanted;
}

std::vector<std::vector<int>> Vowels(const std::vector<DictionaryWay>& ways) {
  std::vector<std::vector<int>> vowels;
  for (const DictionaryWay& way : ways) vowels.push_back(way.vowels);
  return vowels;
}

TEST(StressDictionary, CapitalVowelsAreTheStress) {
  StressDictionary dictionary(Wanted(), {"castle", "lock"});
  dictionary.Read(kText);
  using V = std::vector<std::vector<int>>;
  EXPECT_EQ(Vowels(dictionary.WaysOf("дворец")), (V{{1}}));
  EXPECT_EQ(Vowels(dictionary.WaysOf("лондон")), (V{{0}}));  // Л is the name's capital
  EXPECT_EQ(Vowels(dictionary.WaysOf("ладья")), (V{{1}}));
  EXPECT_EQ(Vowels(dictionary.WaysOf("жёлудь")), (V{{0}}));
  // A small ё beside a capital vowel is not stressed; alone, it is.
  EXPECT_EQ(Vowels(dictionary.WaysOf("трёхэтажный")), (V{{0, 2}, {2}}));
  EXPECT_EQ(Vowels(dictionary.WaysOf("ещё")), (V{{1}}));
  // Written with е for ё, a form finds the ways of its ё form.
  EXPECT_EQ(Vowels(dictionary.WaysOf("еще")), (V{{1}}));
  EXPECT_EQ(Vowels(dictionary.WaysOf("желудь")), (V{{0}}));
  EXPECT_EQ(Vowels(dictionary.WaysOf("кто-нибудь")), (V{{0}}));
  EXPECT_EQ(Vowels(dictionary.WaysOf("по-английски")), (V{{2}}));
  // Unmarked words, abbreviations and forms nobody asked for are not kept.
  for (const char* none : {"из-за", "болезни", "сш", "оон", "замки", "дом"}) {
    EXPECT_TRUE(dictionary.WaysOf(none).empty()) << none;
  }
  // A capital first vowel alone may be a stress or the capital of a name.
  ASSERT_EQ(dictionary.WaysOf("имя").size(), 1u);
  EXPECT_FALSE(dictionary.WaysOf("имя")[0].sure);
  EXPECT_TRUE(dictionary.WaysOf("дворец")[0].sure);
  // Each way with how often and under which headwords asked for it stands.
  const std::vector<DictionaryWay> castle = dictionary.WaysOf("замок");
  ASSERT_EQ(castle.size(), 2u);
  EXPECT_EQ(castle[0].vowels, (std::vector<int>{0}));
  EXPECT_EQ(castle[0].headwords, (std::vector<std::string>{"castle"}));
  EXPECT_EQ(castle[1].count, 2);
  EXPECT_EQ(castle[1].headwords, (std::vector<std::string>{"lock"}));
}

TEST(StressDictionary, VerdictsOfTheWays) {
  StressDictionary dictionary(Wanted());
  dictionary.Read(kText);
  using Kind = DictionaryVerdict::Kind;
  struct Case {
    const char* form;
    Kind kind;
    std::vector<int> vowels;  // Marked
  } cases[] = {
      {"дворец", Kind::Marked, {1}},
      {"море", Kind::Marked, {0}},  // морЕ once against мОре five
                                    // times: a misprint
      {"замок", Kind::Choose, {}},  // a homograph
      {"спросит", Kind::Choose, {}},
      {"имя", Kind::Marked, {0}},
      {"дом", Kind::Unknown, {}},
  };
  for (const Case& c : cases) {
    const DictionaryVerdict verdict = VerdictOf(dictionary.WaysOf(c.form));
    EXPECT_EQ(verdict.kind, c.kind) << c.form;
    EXPECT_EQ(verdict.vowels, c.vowels) << c.form;
  }
  // The most frequent way first; a sure way outweighs an unsure one.
  EXPECT_EQ(VerdictOf(dictionary.WaysOf("замок")).choices[0].vowels, (std::vector<int>{1}));
  const DictionaryVerdict sure = VerdictOf({{{0}, 4, false, {}}, {{2}, 1, true, {}}});
  EXPECT_EQ(sure.kind, Kind::Marked);
  EXPECT_EQ(sure.vowels, (std::vector<int>{2}));
}

TEST(StressDictionary, SmallLettersAndYo) {
  EXPECT_EQ(SmallLetters("ЗАМОК Ёлка ABC"), "замок ёлка ABC");
  EXPECT_EQ(FoldedYo("ёлка трёх"), "елка трех");
}

}  // namespace
}  // namespace zel::stress
