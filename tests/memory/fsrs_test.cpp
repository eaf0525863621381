// The scheduler against values worked out by hand from the FSRS-6 formulas
// and default weights, and the shape of its intervals.
#include "trainer/memory/fsrs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zel {
namespace {

// F = 0.9^(-1/0.1542) - 1 = 0.98034649...
constexpr double kFactor = 0.9803464944134797;

TEST(Fsrs, FirstAnswersTakeTheInitialWeights) {
  // Good: S0 = w2; D0(3) = w4 - e^(2 w5) + 1 = 7.4133 - e^1.6668 = 2.118104.
  const MemoryState good = FirstReview(Grade::Good);
  EXPECT_DOUBLE_EQ(good.stability, 2.3065);
  EXPECT_NEAR(good.difficulty, 2.118104, 1e-6);
  EXPECT_EQ(IntervalDays(good.stability), 2);
  // Again: S0 = w0 = 0.212, D0(1) = w4 = 6.4133; the interval is at least a day.
  const MemoryState again = FirstReview(Grade::Again);
  EXPECT_DOUBLE_EQ(again.stability, 0.212);
  EXPECT_DOUBLE_EQ(again.difficulty, 6.4133);
  EXPECT_EQ(IntervalDays(again.stability), 1);
}

TEST(Fsrs, ForgettingCurveIsNinetyPerCentAtTheStability) {
  EXPECT_NEAR(Retrievability(10, 10), 0.9, 1e-12);
  EXPECT_DOUBLE_EQ(Retrievability(0, 3), 1.0);
  // R(2, 2.3065) = (1 + F * 2 / 2.3065)^-0.1542 = 0.909493.
  EXPECT_NEAR(Retrievability(2, 2.3065), std::pow(1 + kFactor * 2 / 2.3065, -0.1542), 1e-12);
  EXPECT_NEAR(Retrievability(2, 2.3065), 0.909493, 1e-6);
}

TEST(Fsrs, HandWorkedSequences) {
  struct Step {
    Grade grade;
    int64_t elapsedDays;
    double stability;
    double difficulty;
    int interval;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Good after 2 days: R = 0.909493, so S' = S (1 + e^w8 (11 - D) S^-w9
  // (e^(w10 (1 - R)) - 1)) = 10.964332; D' = D - w6 * 0 ... mean-reverted
  // towards D0(4) = 7.4133 - e^2.5002 = -4.771665 with w7: 2.111214.
  // Good again 11 days later: R = 0.899777, S' = 46.280217, D' = 2.104331.
  // Again after 2 days instead: S' = min(w11 D^-w12 ((S+1)^w13 - 1)
  // e^(w14 (1 - R)), S / e^(w17 w18)) = 0.607580; D' = D + 2 w6 (10 - D)/9,
  // mean-reverted: 7.394503.
  // Good twice on one day: the same-day increase e^(w17 w18) S^-w19 =
  // 0.994495 is below 1, so Good keeps S at 2.3065.
  // Again twice on one day: S' = 0.212 e^(w17 (w18 - 2)) 0.212^-w19 = 0.083357;
  // D' = 6.4133 + 2 w6 (10 - 6.4133)/9 = 8.819933, mean-reverted: 8.806304.
  const std::vector<Case> cases = {
      {"good, good after 2 days, good after 11",
       {{Grade::Good, 0, 2.3065, 2.118104, 2},
        {Grade::Good, 2, 10.964332, 2.111214, 11},
        {Grade::Good, 11, 46.280217, 2.104331, 46}}},
      {"good, again after 2 days",
       {{Grade::Good, 0, 2.3065, 2.118104, 2}, {Grade::Again, 2, 0.607580, 7.394503, 1}}},
      {"good twice on one day",
       {{Grade::Good, 0, 2.3065, 2.118104, 2}, {Grade::Good, 0, 2.3065, 2.111214, 2}}},
      {"again twice on one day",
       {{Grade::Again, 0, 0.212, 6.4133, 1}, {Grade::Again, 0, 0.083357, 8.806304, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryState state;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      state = i == 0 ? FirstReview(step.grade) : NextState(state, step.grade, step.elapsedDays);
      EXPECT_NEAR(state.stability, step.stability, 1e-6) << "step " << i;
      EXPECT_NEAR(state.difficulty, step.difficulty, 1e-6) << "step " << i;
      EXPECT_EQ(IntervalDays(state.stability), step.interval) << "step " << i;
    }
  }
}

TEST(Fsrs, IntervalsGrowAfterRightAnswersAndShrinkAfterWrongOnes) {
  CardState card;
  UtcDay day = 100;
  int last = 0;
  for (int i = 0; i < 6; ++i) {
    ReviewCard(card, true, day);
    const int interval = static_cast<int>(card.dueDay - card.lastDay);
    EXPECT_GT(interval, last) << "right answer " << i + 1;
    last = interval;
    day = card.dueDay;
  }
  ReviewCard(card, false, day);
  EXPECT_LT(card.dueDay - card.lastDay, last);
  EXPECT_EQ(card.lapses, 1);
  EXPECT_EQ(card.reviews, 7);
}

TEST(Fsrs, CardAnsweredRightTwiceOnOneDayIsNotDueTheNextDay) {
  CardState card;
  ReviewCard(card, true, 50);
  ReviewCard(card, true, 50);
  EXPECT_EQ(card.dueDay, 52);
  CardState missed;
  ReviewCard(missed, false, 50);
  EXPECT_EQ(missed.dueDay, 51);
}

TEST(Fsrs, AnswerDatedBeforeTheLastCountsAsTheSameDay) {
  CardState card;
  ReviewCard(card, true, 50);
  ReviewCard(card, true, 40);
  EXPECT_EQ(card.lastDay, 50);
  EXPECT_NEAR(card.memory.stability, 2.3065, 1e-9);
}

}  // namespace
}  // namespace zel
