// The lenient comparison, the verdict rule and the score in per cent, as
// tables.
#include "trainer/testing/judging.h"

#include <gtest/gtest.h>

#include "tests/testing/testing_session.h"

namespace zel {
namespace {

using test::Russian;

// The two sides are not interchangeable: semicolons in the right text separate alternatives, one
// of which has to match, while the given text is taken as a single answer.
struct MatchCase {
  const char* name;
  std::string given;
  std::string right;
  bool matches;
};

class LenientMatchTable : public ::testing::TestWithParam<MatchCase> {};

TEST_P(LenientMatchTable, Matches) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(LenientMatch(c.given, c.right), c.matches) << c.given << " against " << c.right;
}

// Blanks, punctuation and case drop out, so "TO GO!" and "togo" both meet the alternative "to go".
// An empty answer needs an empty alternative: "house;" ends in one, "house" has none. Case is also
// ignored for Russian look-alikes such as the first letter of "Sok", but not for the glyph letter
// that starts "Dom".
INSTANTIATE_TEST_SUITE_P(
    Cases, LenientMatchTable,
    ::testing::Values(
        MatchCase{"PunctuationSpacingAndCaseIgnored", "Good-bye", "good bye", true},
        MatchCase{"ExtraLetterRefused", "house", "houses", false},
        MatchCase{"OnlyPunctuationBothSides", " .,!? ", "?!", true},
        MatchCase{"FirstAlternative", "to go", "to go; to walk", true},
        MatchCase{"AlternativeInCapitalsWithPunctuation", "TO GO!", "to go; to walk", true},
        MatchCase{"AlternativeWithoutBlank", "togo", "to go; to walk", true},
        MatchCase{"SecondAlternative", "to walk", "to go; to walk", true},
        MatchCase{"WholeOfSeveralAlternativesRefused", "to go; to walk", "to go; to walk", false},
        MatchCase{"EmptyAnswerMatchesEmptyAlternative", "", "house;", true},
        MatchCase{"EmptyAnswerRefusedWithoutOne", "", "house", false},
        MatchCase{"SoftSignCapitalEqualsVe", Russian(":"), Russian("V"), true},
        MatchCase{"SmallUEqualsLatinY", Russian("u"), "Y", true},
        MatchCase{"GlyphLetterCaseCounts", Russian("Dom"), Russian("dom"), false},
        MatchCase{"LookAlikeCaseIgnored", Russian("Sok"), Russian("sok"), true},
        MatchCase{"QuotationMarksIgnored", Russian("^dom&"), Russian("dom"), true}),
    [](const auto& info) { return std::string(info.param.name); });

struct VerdictCase {
  const char* name;
  AnswerStyle style;
  QuestionKind kind;
  Activity activity;
  std::string given;
  bool right;
  AnswerStyle judgedBy;  // the style the history records
};

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};

// The right answer is fixed, so "House" shows which comparison ran: the lenient one accepts it,
// the exact one refuses it. JudgingStyle has to report that same comparison, even where it differs
// from the chosen answerStyle.
TEST_P(Verdicts, JudgeAgainstHouse) {
  const VerdictCase& c = GetParam();
  TestingState s;
  s.answerStyle = c.style;
  s.questionKind = c.kind;
  s.activity = c.activity;
  EXPECT_EQ(AnswerIsRight(s, c.given, "house"), c.right);
  EXPECT_EQ(JudgingStyle(s), c.judgedBy);
}

// The lenient comparison needs three things together: the lenient style, a typed answer and a test
// being taken. The last two cases each change one of them and fall back to the exact comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, Verdicts,
    ::testing::Values(
        VerdictCase{"ExactSame", AnswerStyle::Exact, QuestionKind::TypedAnswer,
                    Activity::TakingTest, "house", true, AnswerStyle::Exact},
        VerdictCase{"ExactRefusesCase", AnswerStyle::Exact, QuestionKind::TypedAnswer,
                    Activity::TakingTest, "House", false, AnswerStyle::Exact},
        VerdictCase{"ExactRefusesTrailingBlank", AnswerStyle::Exact, QuestionKind::TypedAnswer,
                    Activity::TakingTest, "house ", false, AnswerStyle::Exact},
        VerdictCase{"LenientTypedIgnoresCase", AnswerStyle::Lenient, QuestionKind::TypedAnswer,
                    Activity::TakingTest, "House", true, AnswerStyle::Lenient},
        VerdictCase{"LenientMultipleChoiceIsExact", AnswerStyle::Lenient,
                    QuestionKind::MultipleChoice, Activity::TakingTest, "House", false,
                    AnswerStyle::Exact},
        VerdictCase{"RetestIsExactInLenientStyle", AnswerStyle::Lenient, QuestionKind::TypedAnswer,
                    Activity::Retesting, "House", false, AnswerStyle::Exact}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundedPercent, RoundsHalvesToEven) {
  struct Case {
    int correct, answered, percent;
  };
  // 1 of 8 is 12.5 and goes down to 12, 3 of 8 is 37.5 and goes up to 38, 5 of 8 is 62.5 and goes
  // down to 62; rounding halves up would give 13 and 63. With nothing answered the score is 0,
  // with no division by zero.
  for (const Case& c : {Case{1, 3, 33}, Case{2, 3, 67}, Case{1, 8, 12}, Case{3, 8, 38},
                        Case{3, 4, 75}, Case{5, 8, 62}, Case{0, 0, 0}}) {
    EXPECT_EQ(RoundedPercent(c.correct, c.answered), c.percent)
        << c.correct << " of " << c.answered;
  }
}

}  // namespace
}  // namespace zel
