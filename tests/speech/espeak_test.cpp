// The real engine (espeak-ng, loaded as the trainer loads it): for words
// its dictionary stresses otherwise than the list does, the list's marks
// move the stress in what the engine speaks, and the samples change.
#include <gtest/gtest.h>

#include "host/speech/espeak_engine.h"
#include "speech/utterance.h"

namespace zel::speech {
namespace {

// The engine is initialised once for the whole test binary.
SpeechEngine* Engine() {
  static std::string error;
  static std::unique_ptr<SpeechEngine> engine = OpenEspeak(error);
  return engine.get();
}

// Every vowel of the spoken phonemes that carries a primary stress,
// counted from 0.
std::vector<int> StressedVowels(std::string_view phonemes) {
  std::vector<int> stressed;
  int vowel = 0;
  bool marked = false;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    const char c = phonemes[i];
    if (c == '\'') marked = true;
    if (std::string_view("aAoO8uUyYiIeEV@0").find(c) == std::string_view::npos) continue;
    if (c == '@' && i + 1 < phonemes.size() && phonemes[i + 1] == '-') continue;
    if (marked) stressed.push_back(vowel);
    marked = false;
    ++vowel;
  }
  return stressed;
}

// The one vowel that carries the primary stress; -1 for none.
int StressedVowel(std::string_view phonemes) {
  const std::vector<int> stressed = StressedVowels(phonemes);
  return stressed.empty() ? -1 : stressed.front();
}

TEST(Espeak, MarksMoveTheStressTheEngineSpeaks) {
  SpeechEngine* engine = Engine();
  if (!engine) GTEST_SKIP() << "espeak-ng with its Russian voice is not installed";
  struct Case {
    const char* word;
    int vowel;  // the marked vowel, counted from 0
  } cases[] = {
      {"уже́", 1},  {"за́мок", 0},  {"замо́к", 1}, {"дома́", 1}, {"руки́", 1},
      {"мука́", 1}, {"пи́сать", 0}, {"сто́ит", 0}, {"до́ма", 0}, {"молоко́", 2},
  };
  for (const Case& c : cases) {
    std::string codes;
    stress::StressPositions marks;
    ASSERT_TRUE(stress::ReadMarkedRussian(c.word, codes, marks));
    const Utterance utterance = UtteranceFor(*engine, codes, marks);
    EXPECT_EQ(StressedVowel(SpokenPhonemes(*engine, utterance.input, utterance.kind)), c.vowel)
        << c.word << " given as " << utterance.input;
  }
}

Utterance Marked(SpeechEngine& engine, const char* word) {
  std::string codes;
  stress::StressPositions marks;
  EXPECT_TRUE(stress::ReadMarkedRussian(word, codes, marks)) << word;
  return UtteranceFor(engine, codes, marks);
}

TEST(Espeak, AHyphenatedWordHasTheStressOfItsMarksAlone) {
  SpeechEngine* engine = Engine();
  if (!engine) GTEST_SKIP() << "espeak-ng with its Russian voice is not installed";
  struct Case {
    const char* word;
    std::vector<int> vowels;
  } cases[] = {
      {"по-ру́сски", {1}}, {"кто́-нибудь", {0}},          {"кто́-то", {0}},
      {"из-за́", {1}},     {"тре́тий по-ру́сски", {0, 3}},
  };
  for (const Case& c : cases) {
    const Utterance utterance = Marked(*engine, c.word);
    EXPECT_EQ(StressedVowels(SpokenPhonemes(*engine, utterance.input, utterance.kind)), c.vowels)
        << c.word << " given as " << utterance.input;
  }
}

TEST(Espeak, YoStressedElsewhereKeepsItsVowel) {
  SpeechEngine* engine = Engine();
  if (!engine) GTEST_SKIP() << "espeak-ng with its Russian voice is not installed";
  const Utterance utterance = Marked(*engine, "трёхэта́жный");
  const std::string spoken = SpokenPhonemes(*engine, utterance.input, utterance.kind);
  EXPECT_EQ(StressedVowels(spoken), (std::vector<int>{2})) << spoken;
  // The engine's ё (8) is said, not the reduced и (I) of "трихэтажный".
  EXPECT_NE(spoken.find("r;,8x"), std::string::npos) << spoken;
}

// The longest run of near-silence between the first and the last sound of
// an utterance, in seconds: the pause between its clauses.
double LongestInnerPause(const Samples& samples, int rate) {
  auto loud = [](int16_t s) { return s > 300 || s < -300; };
  size_t first = 0, last = samples.size();
  while (first < last && !loud(samples[first])) ++first;
  while (last > first && !loud(samples[last - 1])) --last;
  size_t longest = 0, run = 0;
  for (size_t i = first; i < last; ++i) {
    run = loud(samples[i]) ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return static_cast<double>(longest) / rate;
}

TEST(Espeak, MovedStressKeepsThePausesOfTheText) {
  SpeechEngine* engine = Engine();
  if (!engine) GTEST_SKIP() << "espeak-ng with its Russian voice is not installed";
  for (const char* words : {"дома́, за́мки", "за́мок; кре́пость", "уже́. Дома́!"}) {
    const Utterance utterance = Marked(*engine, words);
    ASSERT_EQ(utterance.kind, EngineInput::Phonemes) << words;
    std::string codes;
    stress::StressPositions none;
    ASSERT_TRUE(stress::ReadMarkedRussian(words, codes, none));
    const double text = LongestInnerPause(
        engine->Render(stress::MarkedRussian(codes, {}), EngineInput::Text), engine->SampleRate());
    const double moved =
        LongestInnerPause(engine->Render(utterance.input, utterance.kind), engine->SampleRate());
    EXPECT_GT(text, 0.15) << words;
    // Within a quarter: the last sound before a pause ends a little
    // differently when the engine is given its phonemes.
    EXPECT_NEAR(moved / text, 1.0, 0.25) << words << " given as " << utterance.input;
  }
}

TEST(Espeak, HomographsSoundApart) {
  SpeechEngine* engine = Engine();
  if (!engine) GTEST_SKIP() << "espeak-ng with its Russian voice is not installed";
  std::vector<Samples> rendered;
  for (const char* word : {"за́мок", "замо́к", "замок"}) {
    std::string codes;
    stress::StressPositions marks;
    ASSERT_TRUE(stress::ReadMarkedRussian(word, codes, marks));
    const Utterance utterance = UtteranceFor(*engine, codes, marks);
    rendered.push_back(engine->Render(utterance.input, utterance.kind));
    ASSERT_GT(rendered.back().size(), 2000u) << word;
  }
  EXPECT_NE(rendered[0], rendered[1]);
  // Unmarked, the engine's own choice: замо́к. Its length is within the
  // engine's small differences from one rendering to the next.
  const double ratio =
      static_cast<double>(rendered[2].size()) / static_cast<double>(rendered[1].size());
  EXPECT_NEAR(ratio, 1.0, 0.02);
}

}  // namespace
}  // namespace zel::speech
