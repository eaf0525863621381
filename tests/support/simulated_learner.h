// Learners made up for the memory's tests and benchmarks: cards learnt a
// few a day and answered at random intervals, each answer right with the
// chance of recall that FSRS-6 with the learner's own weights gives, so a
// fit to their answers has true weights to find.
#pragma once

#include <cstdint>
#include <vector>

#include "trainer/memory/fsrs.h"
#include "trainer/memory/memory_fit.h"

namespace zel::test {

// A memory harder than the defaults: first stabilities a third of theirs,
// slower growth after recall, harder lapses, a steeper curve.
inline constexpr FsrsWeights kHardMemory = {0.08, 0.45, 0.8,  3.0, 7.2,  0.9,  2.4,
                                            0.02, 1.2,  0.25, 1.1, 1.2,  0.08, 0.2,
                                            1.9,  0.6,  1.8,  0.6, 0.15, 0.1,  0.35};

struct LearnerPlan {
  FsrsWeights memory = kHardMemory;
  int days = 365;
  int newCardsPerDay = 10;
  int stopNewCardsAfterDay = 365;  // no new cards from that day on
  uint64_t seed = 1;
  // The chance that the first answer of a new card is right.
  double firstRight = 0.6;
  // The chance that a wrong answer is retried on the same day, and that
  // the retry is right.
  double sameDayRetry = 0.5;
  double retryRight = 0.85;
  // Stop once the history holds this many answers (0: never).
  size_t mostAnswers = 0;
};

// The learner's answers in the order given, cards numbered as they first
// appear.
std::vector<LoggedAnswer> SimulateLearner(const LearnerPlan& plan);

}  // namespace zel::test
