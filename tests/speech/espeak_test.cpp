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

// Which vowel of the spoken phonemes (counted from 0) carries the primary
// stress; -1 for none.
int StressedVowel(std::string_view phonemes) {
  int vowel = 0;
  bool marked = false;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    const char c = phonemes[i];
    if (c == '\'') marked = true;
    if (std::string_view("aAoO8uUyYiIeEV@0").find(c) == std::string_view::npos) continue;
    if (c == '@' && i + 1 < phonemes.size() && phonemes[i + 1] == '-') continue;
    if (marked) return vowel;
    ++vowel;
  }
  return -1;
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
