// The list's stress moved into the engine's phonemes, on phonemes the
// engine gives for these words (espeak-ng 1.51, voice ru).
#include "speech/stressed_phonemes.h"

#include <gtest/gtest.h>

namespace zel::speech {
namespace {

// Letter codes and stressed positions of a word marked with U+0301.
struct Marked {
  std::string codes;
  stress::StressPositions stress;
};
Marked Read(std::string_view utf8) {
  Marked m;
  EXPECT_TRUE(stress::ReadMarkedRussian(utf8, m.codes, m.stress)) << utf8;
  return m;
}

TEST(MoveStress, TheMarkedVowelIsStressedAndTheOldOneReduced) {
  struct Case {
    const char* word;    // with the list's marks
    const char* engine;  // what the engine makes of the word unmarked
    const char* spoken;  // what is given to it
  } cases[] = {
      {"за́мок", "zam'ok", "z'amVk"},                          // castle, not lock
      {"уже́", "'uZy", "uZ'e"},                                // already, not narrower
      {"дома́", "d'oma#", "dVm'a"},                            // houses, not at home
      {"руки́", "@-r'uk;I", "@-ruk;'i"},                       // of the hand
      {"пи́сать", "p;is'At;", "p;'isVt;"},                     // to pee, not to write
      {"до́рого у́тро", "dVr'ogV 'ut@-rV", "d'orVgV 'ut@-rV"},  // one word of two moved
      {"мука́", "m'uka#", "muk'a"},                            // flour, not torment
      // A hyphenated word has the stress of its marks and no other.
      {"по-ру́сски", "p'or'ussk;I", "pVr'ussk;I"},
      {"кто́-нибудь", "kt'on;ib'ut;", "kt'on;ibut;"},
      {"кто́-то", "kt'ot'o", "kt'otV"},
      {"из-за́", "'Isz'A", "isz'A"},
      // Ё stressed elsewhere keeps its vowel, as a secondary stress.
      {"трёхэта́жный", "t@-r;'8xE2tVZnyj", "t@-r;,8xE2t'aZnyj"},
  };
  for (const Case& c : cases) {
    const Marked m = Read(c.word);
    const auto moved = MoveStress(c.engine, m.codes, m.stress);
    ASSERT_TRUE(moved) << c.word;
    EXPECT_TRUE(moved->changed) << c.word;
    EXPECT_EQ(moved->phonemes, c.spoken) << c.word;
  }
}

TEST(MoveStress, AgreementOrAMismatchLeavesTheEngineAlone) {
  const Marked milk = Read("молоко́");
  const auto same = MoveStress("mVlVk'o", milk.codes, milk.stress);
  ASSERT_TRUE(same);
  EXPECT_FALSE(same->changed);
  EXPECT_EQ(same->phonemes, "mVlVk'o");
  // A secondary stress the engine gives elsewhere is no disagreement.
  const Marked red = Read("кра́сный");
  EXPECT_FALSE(MoveStress("kr'asn,yj", red.codes, red.stress)->changed);
  // "5" read as пять: its vowel stands for no letter of the expression.
  const Marked five = Read("5 домо́в");
  EXPECT_FALSE(MoveStress("p;'jat; dVm'of", five.codes, five.stress));
}

}  // namespace
}  // namespace zel::speech
