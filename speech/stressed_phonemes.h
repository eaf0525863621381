// The stress of a list moved into the speech engine's own phonemes. The
// engine's dictionary stresses some words wrongly (уже as у́же) and cannot
// tell homographs apart (за́мок, замо́к); given the engine's phonemes for an
// expression (its mnemonics, as espeak-ng writes them) and the stressed
// vowels, the stress mark goes before the stressed vowel and the two
// vowels whose stress changed take their stressed and reduced sounds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stress/stress_marks.h"

namespace zel::speech {

struct StressedPhonemes {
  std::string phonemes;
  bool changed = false;  // false: the engine stresses every word so already
};

// The vowels (counted from 0) that carry the engine's primary stress in its
// phonemes for a word; nothing when they hold another number of vowels than
// `vowels` (a letter spelt, a digit read).
std::optional<std::vector<int>> EngineStressedVowels(std::string_view enginePhonemes, int vowels);

// Nothing when the phonemes cannot be matched with the expression's vowels
// (a digit the engine reads as a number, a letter it spells), so that the
// expression is given as text instead.
std::optional<StressedPhonemes> MoveStress(std::string_view enginePhonemes, std::string_view codes,
                                           const stress::StressPositions& stressed);

}  // namespace zel::speech
