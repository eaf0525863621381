// The loss of a set of weights on a card's answers and its gradient: each
// predicted answer's chance of recall from the card's earlier answers, and
// the binary cross-entropy of what happened against it, weighted.
//
// The gradient is carried forward along the card (forward-mode
// differentiation): with the state come its derivatives by each of the 21
// weights, so one pass over a card gives every predicted answer's share of
// the gradient, however long the card's history. Where the model clamps a
// value at a bound, the derivative through it is 0 outside the bound and
// passes on it, as in the reference optimiser.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "trainer/memory/fitting/fit_data.h"

namespace zel::fitting {

using Gradient = std::array<double, 21>;

// A predicted answer of the card and its weight in the loss.
struct ScoredReview {
  uint32_t index = 0;
  double weight = 1;
};

// Predictions are kept within this distance of 0 and 1 in the loss.
inline constexpr double kProbabilityMargin = 1e-7;

// The weights and the terms of the model that stay the same along every
// card, worked out once for a batch.
struct LossTerms {
  explicit LossTerms(const FsrsWeights& weights);
  static constexpr double kLn09 = -0.10536051565782628;  // ln 0.9
  FsrsWeights weights;
  double decay;
  double factor;
  double dFactorByDecay;
  double expW8;
  double lapseCeiling;
  double exp3W5;
  double easyDifficulty;
};

// The weighted loss of the card's `scored` reviews (ascending indices), the
// card replayed up to the last of them; their gradient is added into
// `gradient` when it is given.
double CardLoss(const LossTerms& terms, const FitCard& card, std::span<const ScoredReview> scored,
                Gradient* gradient);

}  // namespace zel::fitting
