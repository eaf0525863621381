// FSRS-6 as its published formulas give it, with w the weights:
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
//                      for Hard, Good and Easy
//
// The new stability is computed from the difficulty before the review, and
// kept within 0.001 ... 36500 days. The powers and exponentials are the
// exact ones of exact_math.h, so every device schedules to the same day.
#include "trainer/memory/fsrs.h"

#include <algorithm>
#include <cmath>

#include "trainer/memory/exact_math.h"

namespace zel {
namespace {

double ClampDifficulty(double d) { return std::clamp(d, kMinimumDifficulty, kMaximumDifficulty); }
double ClampStability(double s) { return std::clamp(s, kMinimumStability, kMaximumStability); }

}  // namespace

FsrsModel::FsrsModel(const FsrsWeights& weights, double retention)
    : w_(weights), retention_(retention) {
  const FsrsWeights& w = w_;
  factor_ = exact::Pow(0.9, -1.0 / w[20]) - 1.0;
  intervalAtRetention_ = exact::Pow(retention_, -1.0 / w[20]) - 1.0;
  expW8_ = exact::Exp(w[8]);
  lapseCeiling_ = exact::Exp(w[17] * w[18]);
  easyDifficulty_ = w[4] - exact::Exp(w[5] * 3) + 1.0;
  sameDay_ = {0, exact::Exp(w[17] * (-2 + w[18])), exact::Exp(w[17] * (-1 + w[18])),
              exact::Exp(w[17] * w[18]), exact::Exp(w[17] * (1 + w[18]))};
}

const FsrsModel& DefaultFsrs() {
  static const FsrsModel model;
  return model;
}

double FsrsModel::Retrievability(double elapsedDays, double stability) const {
  return exact::Pow(1.0 + factor_ * std::max(elapsedDays, 0.0) / stability, -w_[20]);
}

int FsrsModel::IntervalDays(double stability) const {
  const double days = stability / factor_ * intervalAtRetention_;
  return static_cast<int>(std::clamp(std::round(days), 1.0, double{kMaximumIntervalDays}));
}

MemoryState FsrsModel::FirstReview(Grade g) const {
  const int rating = static_cast<int>(g);
  return {ClampStability(w_[static_cast<size_t>(rating - 1)]),
          ClampDifficulty(w_[4] - exact::Exp(w_[5] * (rating - 1)) + 1.0)};
}

MemoryState FsrsModel::NextState(const MemoryState& state, Grade g, int64_t elapsedDays) const {
  const FsrsWeights& w = w_;
  const double s = ClampStability(state.stability);
  const double d = ClampDifficulty(state.difficulty);
  const int rating = static_cast<int>(g);
  double next = 0;
  if (elapsedDays <= 0) {
    double increase = sameDay_[static_cast<size_t>(rating)] * exact::Pow(s, -w[19]);
    if (g != Grade::Again) increase = std::max(increase, 1.0);
    next = s * increase;
  } else {
    const double r = Retrievability(static_cast<double>(elapsedDays), s);
    if (g == Grade::Again) {
      const double longTerm = w[11] * exact::Pow(d, -w[12]) * (exact::Pow(s + 1.0, w[13]) - 1.0) *
                              exact::Exp(w[14] * (1.0 - r));
      next = std::min(longTerm, s / lapseCeiling_);
    } else {
      const double hard = g == Grade::Hard ? w[15] : 1.0;
      const double easy = g == Grade::Easy ? w[16] : 1.0;
      next = s * (1.0 + expW8_ * (11.0 - d) * exact::Pow(s, -w[9]) *
                            (exact::Exp(w[10] * (1.0 - r)) - 1.0) * hard * easy);
    }
  }
  const double delta = -w[6] * (rating - 3);
  const double damped = d + delta * (10.0 - d) / 9.0;
  return {ClampStability(next), ClampDifficulty(w[7] * (easyDifficulty_ - damped) + damped)};
}

void ReviewCard(CardState& card, bool right, UtcDay day, const FsrsModel& model) {
  const Grade grade = GradeFor(right);
  if (card.reviews == 0) {
    card.memory = model.FirstReview(grade);
    card.firstDay = day;
  } else {
    // An answer dated before the last one (a clock set back) counts as
    // given on the same day.
    const int64_t elapsed = std::max<int64_t>(day - card.lastDay, 0);
    card.memory = model.NextState(card.memory, grade, elapsed);
    if (!right && elapsed > 0) ++card.lapses;
  }
  card.lastDay = std::max(card.lastDay, day);
  card.dueDay = card.lastDay + model.IntervalDays(card.memory.stability);
  ++card.reviews;
  card.lastRight = right;
}

}  // namespace zel
