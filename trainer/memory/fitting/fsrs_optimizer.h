// Fits FSRS-6's 21 weights to answers by the reference optimiser's method
// (fsrs-rs, the optimiser Anki uses): the outlier filter, the pretraining
// of the first stabilities, then five epochs of Adam on the weighted binary
// cross-entropy of every predicted answer (later answers weigh more), with
// an L2 pull towards the starting weights, a cosine-annealed learning rate,
// the weights clamped to the reference's bounds after every step, and the
// weights of the epoch with the lowest loss kept.
//
// Each run is worked out in one order, with exact_math.h: the same answers
// give the same weights to the bit on every device.
#pragma once

#include <functional>
#include <vector>

#include "trainer/memory/fitting/fit_data.h"

namespace zel::fitting {

enum class FitOutcome {
  Fitted,   // weights fitted (or, with few answers, only the first stabilities)
  TooFew,   // too few answers to fit anything: the defaults
  Stopped,  // `keepGoing` said to stop
};

struct FittedWeights {
  FitOutcome outcome = FitOutcome::TooFew;
  FsrsWeights weights = kFsrsWeights;
};

// Called now and then with the share of the work done (0 ... 1); false
// stops the fit.
using KeepGoing = std::function<bool(double done)>;

// Where the fit's runs go: on threads of their own where the machine has
// more than one core, or one after the other (as in the web page); the
// weights are the same either way.
enum class FitRuns { OnCores, InTurn };

// Fits to `training`, items of `cards` in the order they were answered.
FittedWeights FitWeights(const std::vector<FitCard>& cards, const std::vector<FitItem>& training,
                         const KeepGoing& keepGoing, FitRuns runs = FitRuns::OnCores);

}  // namespace zel::fitting
