// One run of the reference optimiser's gradient descent on prepared
// predictions: five epochs of Adam over batches of 512 predictions in an
// order drawn anew each epoch, the learning rate annealed along a cosine,
// an L2 pull towards the starting weights, the weights clamped after every
// step, and the weights of the epoch with the lowest loss kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "trainer/memory/fitting/fsrs_gradient.h"

namespace zel::fitting {

struct Prediction {
  uint32_t card = 0;
  ScoredReview review;
};

// What every run of one fit shares.
struct TrainingSet {
  TrainingSet(const std::vector<FitCard>& cards, const std::vector<FitItem>& items,
              const FsrsWeights& start);
  const std::vector<FitCard>& cards;
  FsrsWeights start;
  // The predictions by the length of their history (in answer order where
  // it is the same), 512 a batch, as the reference batches them.
  std::vector<std::vector<Prediction>> batches;
  // The same by card, for the loss of the whole set in one pass per card.
  std::map<uint32_t, std::vector<ScoredReview>> byCard;
  size_t predictions = 0;

  // The steps of a run: a batch's step, or a share of an epoch's loss.
  uint64_t Steps() const;
};

struct TrainingRun {
  FsrsWeights weights;
  double loss = 0;  // of the whole set, per prediction, the L2 pull included
  bool stopped = false;
};

// A run whose batch order is drawn from `seed`; `step` is called after
// every step and stops the run when it returns false.
TrainingRun Train(const TrainingSet& set, uint64_t seed, const std::function<bool()>& step);

// The reference's bounds of each weight.
FsrsWeights ClampWeights(FsrsWeights weights);

}  // namespace zel::fitting
