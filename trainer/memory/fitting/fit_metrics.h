// How well a set of weights predicts answers: the mean log loss (binary
// cross-entropy) of the predicted chances of recall, and RMSE(bins), the
// FSRS benchmark's measure: the answers binned by the days since the card's
// last answer, how many later-day answers the card has had and how many of
// them were lapses (each on a logarithmic scale, as the reference bins
// them), and the root of the mean squared difference between the predicted
// and the actual share recalled per bin, each bin weighted by its answers.
#pragma once

#include <vector>

#include "trainer/memory/fitting/fit_data.h"

namespace zel::fitting {

struct FitScore {
  double logLoss = 0;
  double rmseBins = 0;
  long long answers = 0;
};

// Every item of `items` predicted with `weights` from its card's earlier
// answers.
FitScore ScoreWeights(const FsrsWeights& weights, const std::vector<FitCard>& cards,
                      const std::vector<FitItem>& items);

}  // namespace zel::fitting
