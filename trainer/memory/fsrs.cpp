// FSRS-6 as its published formulas give it, with w the default weights:
//
//   forgetting curve   R(t, S) = (1 + F·t/S)^(−w20),  F = 0.9^(−1/w20) − 1
//   interval           I(r, S) = S/F · (r^(−1/w20) − 1)        (= S at r 0.9)
//   first review       S0(G) = w[G−1],  D0(G) = w4 − e^(w5·(G−1)) + 1
//   difficulty         D' = D + ΔD·(10 − D)/9 with ΔD = −w6·(G − 3), then the
//                      mean reversion D'' = w7·D0(4) + (1 − w7)·D'  (D0(4)
//                      unclamped), clamped to 1 ... 10
//   recall (G ≥ 2)     S' = S·(1 + e^w8·(11 − D)·S^(−w9)·(e^(w10·(1−R)) − 1)
//                      ·[w15 if Hard]·[w16 if Easy])
//   lapse (Again)      S' = min(w11·D^(−w12)·((S+1)^w13 − 1)·e^(w14·(1−R)),
//                      S / e^(w17·w18))
//   same day           S' = S·e^(w17·(G − 3 + w18))·S^(−w19), not below S
//                      for Good and Easy
//
// The new stability is computed from the difficulty before the review.
#include "trainer/memory/fsrs.h"

#include <algorithm>
#include <cmath>

namespace zel {
namespace {

const std::array<double, 21>& w = kFsrsWeights;

constexpr double kMinimumStability = 0.001;

// The terms that do not change from answer to answer, worked out once: a
// history of a million answers replays in a fraction of a second.
struct Constants {
  double decay = w[20];
  double factor = std::pow(0.9, -1.0 / w[20]) - 1.0;
  double intervalAtRetention = std::pow(kDesiredRetention, -1.0 / w[20]) - 1.0;
  double expW8 = std::exp(w[8]);
  double lapseCeiling = std::exp(w[17] * w[18]);
  double easyDifficulty = w[4] - std::exp(w[5] * 3) + 1.0;
  // e^(w17 (G - 3 + w18)) for G = 1 ... 4.
  std::array<double, 5> sameDay = {0, std::exp(w[17] * (-2 + w[18])),
                                   std::exp(w[17] * (-1 + w[18])), std::exp(w[17] * w[18]),
                                   std::exp(w[17] * (1 + w[18]))};
};

const Constants& C() {
  static const Constants constants;
  return constants;
}

double Decay() { return C().decay; }
double Factor() { return C().factor; }

double ClampDifficulty(double d) { return std::clamp(d, 1.0, 10.0); }

double InitialDifficultyUnclamped(Grade g) {
  return w[4] - std::exp(w[5] * (static_cast<int>(g) - 1)) + 1.0;
}

double NextDifficulty(double d, Grade g) {
  const double delta = -w[6] * (static_cast<int>(g) - 3);
  const double damped = d + delta * (10.0 - d) / 9.0;
  return ClampDifficulty(w[7] * C().easyDifficulty + (1.0 - w[7]) * damped);
}

double RecallStability(double d, double s, double r, Grade g) {
  const double hard = g == Grade::Hard ? w[15] : 1.0;
  const double easy = g == Grade::Easy ? w[16] : 1.0;
  return s * (1.0 + C().expW8 * (11.0 - d) * std::pow(s, -w[9]) *
                        (std::exp(w[10] * (1.0 - r)) - 1.0) * hard * easy);
}

double LapseStability(double d, double s, double r) {
  const double longTerm =
      w[11] * std::pow(d, -w[12]) * (std::pow(s + 1.0, w[13]) - 1.0) * std::exp(w[14] * (1.0 - r));
  return std::min(longTerm, s / C().lapseCeiling);
}

double SameDayStability(double s, Grade g) {
  double increase = C().sameDay[static_cast<size_t>(g)] * std::pow(s, -w[19]);
  if (g == Grade::Good || g == Grade::Easy) increase = std::max(increase, 1.0);
  return s * increase;
}

}  // namespace

double Retrievability(double elapsedDays, double stability) {
  return std::pow(1.0 + Factor() * std::max(elapsedDays, 0.0) / stability, -Decay());
}

int IntervalDays(double stability) {
  const double days = stability / Factor() * C().intervalAtRetention;
  return static_cast<int>(std::clamp(std::round(days), 1.0, double{kMaximumIntervalDays}));
}

MemoryState FirstReview(Grade g) {
  return {w[static_cast<size_t>(static_cast<int>(g) - 1)],
          ClampDifficulty(InitialDifficultyUnclamped(g))};
}

MemoryState NextState(const MemoryState& state, Grade g, int64_t elapsedDays) {
  MemoryState next;
  if (elapsedDays <= 0) {
    next.stability = SameDayStability(state.stability, g);
  } else {
    const double r = Retrievability(static_cast<double>(elapsedDays), state.stability);
    next.stability = g == Grade::Again ? LapseStability(state.difficulty, state.stability, r)
                                       : RecallStability(state.difficulty, state.stability, r, g);
  }
  next.stability = std::max(next.stability, kMinimumStability);
  next.difficulty = NextDifficulty(state.difficulty, g);
  return next;
}

void ReviewCard(CardState& card, bool right, UtcDay day) {
  const Grade grade = GradeFor(right);
  if (card.reviews == 0) {
    card.memory = FirstReview(grade);
    card.firstDay = day;
  } else {
    // An answer dated before the last one (a clock set back) counts as
    // given on the same day.
    card.memory = NextState(card.memory, grade, std::max<int64_t>(day - card.lastDay, 0));
  }
  card.lastDay = std::max(card.lastDay, day);
  card.dueDay = card.lastDay + IntervalDays(card.memory.stability);
  ++card.reviews;
  if (!right) ++card.lapses;
  card.lastRight = right;
}

}  // namespace zel
