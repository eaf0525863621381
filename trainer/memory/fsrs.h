// The memory model of a card and its schedule: FSRS-6, the Free Spaced
// Repetition Scheduler in the version whose formulas and default parameters
// are published (the "FSRS-6" formulas on the algorithm page of the
// open-spaced-repetition project, with its 21 default weights w0 to w20).
// A right answer is graded Good, a wrong one Again.
//
// Stability is in days: the time after which the chance of recall falls to
// 90 %. Difficulty runs from 1 (easy) to 10 (hard).
#pragma once

#include <array>

#include "trainer/memory/utc_time.h"

namespace zel {

enum class Grade { Again = 1, Hard = 2, Good = 3, Easy = 4 };

inline Grade GradeFor(bool right) { return right ? Grade::Good : Grade::Again; }

// The published FSRS-6 default weights.
inline constexpr std::array<double, 21> kFsrsWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

inline constexpr double kDesiredRetention = 0.9;
inline constexpr int kMaximumIntervalDays = 36500;

struct MemoryState {
  double stability = 0;
  double difficulty = 0;
};

// The chance of recall `elapsedDays` after the last review.
double Retrievability(double elapsedDays, double stability);
// Whole days until the chance of recall falls to the desired retention, at
// least 1.
int IntervalDays(double stability);

MemoryState FirstReview(Grade grade);
// The state after a review `elapsedDays` whole days after the last one (0
// for a review on the same day, which FSRS-6 treats as a short-term one).
MemoryState NextState(const MemoryState& state, Grade grade, int64_t elapsedDays);

// A card as its answers leave it.
struct CardState {
  MemoryState memory;
  UtcDay firstDay = 0;  // the day of its first answer
  UtcDay lastDay = 0;   // the day of its last answer
  UtcDay dueDay = 0;    // lastDay + the interval
  int reviews = 0;
  int lapses = 0;  // wrong answers
  bool lastRight = false;
};

// Takes one answer given on `day` into the card (a card with no reviews is
// new and gets its first state).
void ReviewCard(CardState& card, bool right, UtcDay day);

}  // namespace zel
