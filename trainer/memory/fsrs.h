// The memory model of a card and its schedule: FSRS-6, the Free Spaced
// Repetition Scheduler in the version whose formulas and default parameters
// are published (the "FSRS-6" formulas on the algorithm page of the
// open-spaced-repetition project, with its 21 default weights w0 to w20).
// A right answer is graded Good, a wrong one Again.
//
// Stability is in days: the time after which the chance of recall falls to
// 90 %. Difficulty runs from 1 (easy) to 10 (hard). The weights are the
// published defaults until a fit to the learner's own answers predicts
// them better (memory_fit.h); the desired retention, the chance of recall
// a card's interval aims at, is 90 % unless the learner asks for another.
#pragma once

#include <array>
#include <cstdint>

#include "trainer/memory/history/utc_time.h"

namespace zel {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline Grade GradeFor(bool right) { return right ? Grade::Good : Grade::Again; }

using FsrsWeights = std::array<double, 21>;

// The published FSRS-6 default weights.
inline constexpr FsrsWeights kFsrsWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kDesiredRetention = 0.9;
// The desired retentions a learner may ask for.
inline constexpr double kLowestRetention = 0.7;
inline constexpr double kHighestRetention = 0.97;
inline constexpr int kMaximumIntervalDays = 36500;
// The bounds every state is kept within, as the model's reference does.
inline constexpr double kMinimumStability = 0.001;
inline constexpr double kMaximumStability = 36500;
inline constexpr double kMinimumDifficulty = 1;
inline constexpr double kMaximumDifficulty = 10;

struct MemoryState {
  double stability = 0;
  double difficulty = 0;
};

// FSRS-6 with one set of weights and one desired retention, its constant
// terms worked out once: a history of a million answers replays in a
// fraction of a second.
class FsrsModel {
 public:
  explicit FsrsModel(const FsrsWeights& weights = kFsrsWeights,
                     double retention = kDesiredRetention);

  const FsrsWeights& weights() const { return w_; }
  double retention() const { return retention_; }

  // The chance of recall `elapsedDays` after the last review.
  double Retrievability(double elapsedDays, double stability) const;
  // Whole days until the chance of recall falls to the desired retention,
  // at least 1.
  int IntervalDays(double stability) const;
  MemoryState FirstReview(Grade grade) const;
  // The state after a review `elapsedDays` whole days after the last one
  // (0 for a review on the same day, which FSRS-6 treats as a short-term
  // one).
  MemoryState NextState(const MemoryState& state, Grade grade, int64_t elapsedDays) const;

 private:
  FsrsWeights w_;
  double retention_;
  double factor_;
  double intervalAtRetention_;
  double expW8_;
  double lapseCeiling_;
  double easyDifficulty_;
  std::array<double, 5> sameDay_;  // e^(w17 (G - 3 + w18)) for G = 1 ... 4
};

// The model with the published weights and 90 % retention.
const FsrsModel& DefaultFsrs();

// The default model's answers, for callers that schedule with it.
inline double Retrievability(double elapsedDays, double stability) {
  return DefaultFsrs().Retrievability(elapsedDays, stability);
}
inline int IntervalDays(double stability) { return DefaultFsrs().IntervalDays(stability); }
inline MemoryState FirstReview(Grade grade) { return DefaultFsrs().FirstReview(grade); }
inline MemoryState NextState(const MemoryState& state, Grade grade, int64_t elapsedDays) {
  return DefaultFsrs().NextState(state, grade, elapsedDays);
}

// A card as its answers leave it.
struct CardState {
  MemoryState memory;
  UtcDay firstDay = 0;  // the day of its first answer
  UtcDay lastDay = 0;   // the day of its last answer
  UtcDay dueDay = 0;    // lastDay + the interval
  int reviews = 0;
  // Wrong answers on a later day than the card's answer before (a wrong
  // first answer, or one again on the same day, is learning, not a lapse).
  int lapses = 0;
  bool lastRight = false;
  // The card's number in the history's answer log (answer_log.h).
  uint32_t number = 0;
};

// Takes one answer given on `day` into the card (a card with no reviews is
// new and gets its first state).
void ReviewCard(CardState& card, bool right, UtcDay day, const FsrsModel& model = DefaultFsrs());

}  // namespace zel
