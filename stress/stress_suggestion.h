// Stress marks suggested for the words of an expression that have none: a
// stress dictionary's first, the speech engine's where the dictionary has
// no word, and, for a word the dictionary marks two ways (a homograph:
// за́мок, замо́к), a choice left to the learner. Pure: the two sources are
// given as functions.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "stress/stress_dictionary.h"
#include "stress/stress_marks.h"

namespace zel::stress {

enum class StressSource {
  Marked,      // the list marks it already
  Yo,          // its ё is its stress, and the dictionary says no other
  Dictionary,  // the dictionary's one way
  Engine,      // the speech engine's stress
  Rule,        // the one syllable of the stressed part of a hyphenated word
  Choose,      // marked more than one way: the learner chooses
  Chosen,      // the learner chose among the ways
  Unknown,     // no source knows it
};

struct WordStress {
  RussianWord word;  // in the expression's letter codes
  StressSource source = StressSource::Unknown;
  StressPositions positions;  // Dictionary, Engine, Rule: the marks
  // Choose: each way as marks, the dictionary's most frequent first, and
  // for each the headword of the pair's English it stands under, if any
  // (за́мок under "castle").
  std::vector<StressPositions> choices;
  std::vector<std::string> underEnglish;
};

struct StressSources {
  // The dictionary's verdict on a form in small letters, with each way's
  // headwords; the empty verdict when there is no dictionary.
  std::function<std::vector<DictionaryWay>(const std::string& small)> dictionary;
  // The vowels (counted from 0) the engine stresses in a word in small
  // letters that has `vowels` vowels; nothing when it cannot tell.
  std::function<std::optional<std::vector<int>>(const std::string& small, int vowels)> engine;
};

// Codes [first, last) of an expression as the sources are asked for a
// word: UTF-8 in small letters, without marks.
std::string SmallForm(std::string_view codes, size_t first, size_t last);

// The English words and phrases of a pair's English (CP437) that a
// dictionary's headword may be: the whole in small letters, each
// alternative (between ; , / and brackets) without a leading "to", "a",
// "an" or "the", and each word of three letters or more.
std::set<std::string> EnglishHeadwords(std::string_view english);

// Every word of two or more syllables in `codes`, with where its stress
// comes from. `marks`: the list's marks of the expression; `english`: the
// pair's English (CP437), whose words point to the way a homograph means.
std::vector<WordStress> SuggestStress(std::string_view codes, const StressPositions& marks,
                                      std::string_view english, const StressSources& sources);

// The marks of the expression once each word's suggestion is added to
// `marks` (the words to choose stay unmarked).
StressPositions WithSuggestions(const StressPositions& marks, const std::vector<WordStress>& words);

}  // namespace zel::stress
