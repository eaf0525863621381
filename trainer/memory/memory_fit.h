// Which weights schedule the learner: FSRS-6's defaults, or weights fitted
// to the learner's own answers when those predict the learner better.
//
// The fit is a function of the merged history alone, so every device that
// reads the same files schedules with the same weights:
//  - It takes the first N answers of the history in the merged order, N
//    the largest of 1,000, then a quarter more each time (1,250, 1,562,
//    1,952, ...; never more than 5,000 more) that the history holds. A fit
//    is therefore made when the history reaches each of these counts.
//  - Of the answers it predicts (those on a later day than the card's
//    answer before), the last fifth by time is held out; the weights are
//    fitted on the answers before them and used only when they predict the
//    held-out answers better than the defaults in both log loss and
//    RMSE(bins).
// What a fit found is kept in a note beside the device's state, named by a
// hash of exactly the answers it was fitted on: a note about other answers
// is never taken for this history's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trainer/memory/fitting/fit_data.h"
#include "trainer/memory/fitting/fit_metrics.h"
#include "trainer/memory/fitting/fsrs_optimizer.h"
#include "trainer/memory/history/answer_log.h"

namespace zel {

inline constexpr size_t kFewestAnswersToFit = 1000;

// The number of first answers a fit takes from a history of `answers`
// answers; 0 below kFewestAnswersToFit.
size_t FitAnswerCount(size_t answers);

// The fit's data from the first `count` answers of `log`.
fitting::FitData FitDataOf(const std::vector<LoggedAnswer>& log, size_t count);

// A hash of the first `count` answers of `log`: what a fit's note is known by.
uint64_t FitInputHash(const std::vector<LoggedAnswer>& log, size_t count);

enum class WeightsSource {
  TooFewAnswers,  // fewer than kFewestAnswersToFit: the defaults
  Fitted,         // the fitted weights predict better: they schedule
  NotBetter,      // the defaults predicted the held-out answers as well
  Skipped,        // the learner stopped the fit: the defaults, this time
};

struct MemoryFit {
  WeightsSource source = WeightsSource::TooFewAnswers;
  FsrsWeights weights = kFsrsWeights;  // the weights that schedule
  FsrsWeights fitted = kFsrsWeights;   // the weights the fit found
  uint64_t inputHash = 0;
  size_t inputAnswers = 0;         // the answers the fit took
  size_t fittedAnswers = 0;        // of them, the answers before the held-out ones
  fitting::FitScore fittedScore;   // on the held-out answers
  fitting::FitScore defaultScore;  // the defaults on the same
};

// Fits to the first `count` answers of `log` (a count FitAnswerCount gave)
// and decides; `keepGoing` as for FitWeights (stopped: Skipped).
MemoryFit FitMemory(const std::vector<LoggedAnswer>& log, size_t count,
                    const fitting::KeepGoing& keepGoing);

// How much better the fitted weights predict the held-out answers than
// the defaults: the share by which RMSE(bins) falls, in whole per cent.
int ImprovementPercent(const MemoryFit& fit);

// The note of a fit, and a note read back (nothing when it is not one this
// version wrote, or is damaged).
std::string FormatFitNote(const MemoryFit& fit);
std::optional<MemoryFit> ParseFitNote(std::string_view note);

}  // namespace zel
