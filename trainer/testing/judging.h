// Judging an answer and keeping score: the lenient comparison of typed
// answers, the verdict rule, and the score in per cent.
#pragma once

#include <string_view>

#include "trainer/testing/testing_state.h"

namespace zel {

// Whether `given` matches one of the semicolon-separated alternatives of
// `right` once both are reduced to digits, Latin letters and Russian letter
// codes, with Latin small letters taken as capitals.
bool LenientMatch(std::string_view given, std::string_view right);

// The verdict for the current question: the lenient comparison only for a
// typed answer in the lenient style of a test; byte equality otherwise (in
// the exact style, for multiple choice, and in every retest).
bool AnswerIsRight(const TestingState& s, std::string_view given, std::string_view right);
// The style that AnswerIsRight judges the current question by: Lenient only
// where the lenient comparison applies, Exact for byte equality. The answer
// history records this, not the style chosen for the visit.
AnswerStyle JudgingStyle(const TestingState& s);

// correct / answered as a whole per cent, a half going to the even neighbour.
int RoundedPercent(int correct, int answered);

}  // namespace zel
