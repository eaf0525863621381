// Suggested stress for the unmarked words of an expression, from a small
// dictionary and an engine that stands in for espeak-ng: each source in its
// turn, homographs left to choose, ё, and hyphenated words part by part.
#include "stress/stress_suggestion.h"

#include <gtest/gtest.h>

#include <map>

namespace zel::stress {
namespace {

std::string Codes(std::string_view utf8, StressPositions* marks = nullptr) {
  std::string codes;
  StressPositions read;
  EXPECT_TRUE(ReadMarkedRussian(utf8, codes, read)) << utf8;
  if (marks) *marks = read;
  return codes;
}

const std::map<std::string, std::vector<DictionaryWay>>& Dictionary() {
  static const std::map<std::string, std::vector<DictionaryWay>> ways = {
      {"красный", {{{0}, 9, true, {}}}},
      {"замок", {{{1}, 20, true, {"lock"}}, {{0}, 3, true, {"castle"}}}},
      {"трёхэтажный", {{{2}, 3, true, {}}}},
      {"ёлка", {{{0}, 2, true, {}}}},
      {"кто-нибудь", {{{0}, 5, true, {}}}},
      {"дом", {}},
  };
  return ways;
}

// The engine stresses the first vowel of every word it is asked for,
// and knows nothing of words of one syllable.
StressSources Sources(std::vector<std::string>* engineAsked = nullptr) {
  return {[](const std::string& small) {
            const auto found = Dictionary().find(small);
            return found == Dictionary().end() ? std::vector<DictionaryWay>{} : found->second;
          },
          [engineAsked](const std::string& small, int vowels) -> std::optional<std::vector<int>> {
            if (engineAsked) engineAsked->push_back(small);
            if (vowels < 2) return std::nullopt;
            return std::vector<int>{0};
          }};
}

struct Seen {
  std::string word;
  StressSource source;
  std::string marked;  // the word with its suggested marks
};

std::vector<Seen> Suggested(std::string_view utf8, std::string_view english = {},
                            const StressSources& sources = Sources()) {
  StressPositions marks;
  const std::string codes = Codes(utf8, &marks);
  std::vector<Seen> seen;
  for (const WordStress& w : SuggestStress(codes, marks, english, sources)) {
    const std::string_view word =
        std::string_view(codes).substr(w.word.first, w.word.last - w.word.first);
    StressPositions inside;
    for (int p : w.positions) inside.push_back(p - static_cast<int>(w.word.first));
    seen.push_back({MarkedRussian(word, {}), w.source, MarkedRussian(word, inside)});
  }
  return seen;
}

TEST(SuggestStress, EachWordFromTheBestSourceThatKnowsIt) {
  const auto seen = Suggested("Кра́сный дом, красный велосипед, ёлка трёхэтажный");
  ASSERT_EQ(seen.size(), 5u);  // дом has one syllable
  EXPECT_EQ(seen[0].source, StressSource::Marked);
  EXPECT_EQ(seen[1].source, StressSource::Dictionary);
  EXPECT_EQ(seen[1].marked, "кра́сный");
  EXPECT_EQ(seen[2].source, StressSource::Engine);
  EXPECT_EQ(seen[2].marked, "ве́лосипед");
  EXPECT_EQ(seen[3].source, StressSource::Yo);  // the dictionary agrees: ё
  EXPECT_EQ(seen[3].marked, "ёлка");
  EXPECT_EQ(seen[4].source, StressSource::Dictionary);  // ё stressed elsewhere
  EXPECT_EQ(seen[4].marked, "трёхэта́жный");
  EXPECT_EQ(WithSuggestions({}, SuggestStress(Codes("красный велосипед"), {}, "", Sources())),
            (StressPositions{2, 9}));
}

TEST(SuggestStress, AHomographIsLeftToChooseWithTheWayOfItsEnglishNamed) {
  const std::string codes = Codes("замок");
  const std::vector<WordStress> words = SuggestStress(codes, {}, "the castle", Sources());
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0].source, StressSource::Choose);
  EXPECT_EQ(words[0].choices, (std::vector<StressPositions>{{3}, {1}}));
  EXPECT_EQ(words[0].underEnglish, (std::vector<std::string>{"", "castle"}));
  EXPECT_TRUE(words[0].positions.empty());
  EXPECT_EQ(WithSuggestions({}, words), (StressPositions{}));  // nothing guessed
}

TEST(SuggestStress, HyphenatedWordsFromTheDictionaryOrPartByPart) {
  std::vector<std::string> asked;
  const StressSources sources = Sources(&asked);
  struct Case {
    const char* words;
    StressSource source;
    const char* marked;
  } cases[] = {
      {"кто-нибудь", StressSource::Dictionary, "кто́-нибудь"},
      {"где-нибудь", StressSource::Rule, "где́-нибудь"},  // a particle after one syllable
      {"кто-то", StressSource::Rule, "кто́-то"},
      {"из-за", StressSource::Rule, "из-за́"},            // a preposition before
      {"по-русски", StressSource::Engine, "по-ру́сски"},  // the engine asked for русски alone
      {"красный-прекрасный", StressSource::Engine, "кра́сный-пре́красный"},
      // A hyphenated word's ё is marked: its marks are its only stress.
      {"всё-таки", StressSource::Rule, "всё́-таки"},
  };
  for (const Case& c : cases) {
    const auto seen = Suggested(c.words, {}, sources);
    ASSERT_EQ(seen.size(), 1u) << c.words;
    EXPECT_EQ(seen[0].source, c.source) << c.words;
    EXPECT_EQ(seen[0].marked, c.marked) << c.words;
  }
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "русски"), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "по-русски"), 0);
}

TEST(SuggestStress, WithoutSourcesTheWordsAreUnknown) {
  const auto seen = Suggested("красный велосипед", {}, StressSources{});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].source, StressSource::Unknown);
  EXPECT_EQ(seen[1].source, StressSource::Unknown);
}

TEST(EnglishHeadwords, AlternativesWithoutArticlesAndWords) {
  EXPECT_EQ(EnglishHeadwords("to go; the Castle (old)"),
            (std::set<std::string>{"castle", "go", "old"}));
}

}  // namespace
}  // namespace zel::stress
