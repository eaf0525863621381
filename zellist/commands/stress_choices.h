// The pairs of a list as zellist stress makes their marks, and the choices
// the learner makes for the words the dictionary marks two ways: asked at
// the terminal, or in a file of choices, which holds a line for each pair
// still to choose,
//
//   castle<TAB>{за́мок|замо́к}<TAB># за́мок (castle)
//
// where the learner keeps one form between the braces (or writes the
// expression marked as wanted) and gives the file back.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "stress/stress_suggestion.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

struct PairStress {
  const WordEntry* pair = nullptr;
  stress::StressPositions marks;  // the list's own
  std::vector<stress::WordStress> words;
  // The expression's marks as a line of the file of choices gives them.
  std::optional<stress::StressPositions> chosen;
};

// The marks the pair gets: the chosen ones, or its own and the suggestions.
stress::StressPositions MarksOf(const PairStress& pair);
// Whether a word of the pair is still to choose.
bool LeftToChoose(const PairStress& pair);
// The word of `codes` as UTF-8 with those of `marks` that fall in it.
std::string WordWithMarks(std::string_view codes, const stress::RussianWord& word,
                          const stress::StressPositions& marks);

// Takes the choices made in the file at `path`, if it exists: a line
// "ENGLISH<TAB>RUSSIAN" with U+0301 marks and no braces gives its marks to
// every pair of that English and that Russian.
void TakeChoices(const std::string& path, std::vector<PairStress>& pairs, std::istream& in,
                 std::ostream& err);
// Asks at the terminal for each word still to choose; Enter leaves it.
void AskChoices(std::vector<PairStress>& pairs, std::istream& in, std::ostream& out);
// Puts the pairs still to choose in the file at `path`, or removes the
// file when none is left; says which, for the report.
std::string WriteChoices(const std::string& path, const std::vector<PairStress>& pairs,
                         std::ostream& err);

}  // namespace zel::zellist
