// The verdict rule and the score in per cent.
#include "trainer/testing/judging.h"

#include <cmath>

namespace zel {

AnswerStyle JudgingStyle(const TestingState& s) {
  const bool lenient = s.activity == Activity::TakingTest &&
                       s.answerStyle == AnswerStyle::Lenient &&
                       s.questionKind == QuestionKind::TypedAnswer;
  return lenient ? AnswerStyle::Lenient : AnswerStyle::Exact;
}

bool AnswerIsRight(const TestingState& s, std::string_view given, std::string_view right) {
  return JudgingStyle(s) == AnswerStyle::Lenient ? LenientMatch(given, right) : given == right;
}

int RoundedPercent(int correct, int answered) {
  if (answered == 0) return 0;
  // 100 * correct / answered keeps a true half exact (1 of 8 is 12.5), so
  // the rounding to the even neighbour sees it as a half.
  return static_cast<int>(std::nearbyint(100.0 * correct / answered));
}

}  // namespace zel
