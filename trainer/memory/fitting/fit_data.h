// What a fit of the memory's parameters is made from: every card's answers
// in time order, and the answers it predicts. An answer is predicted from
// the card's earlier ones when it was given on a later day than the one
// before it; the first answer of a card, and one given again on the same
// day, only move the card's state on (the same-day ones through FSRS-6's
// short-term formula), as in the reference optimiser's data.
#pragma once

#include <cstdint>
#include <vector>

#include "trainer/memory/fsrs.h"

namespace zel::fitting {

struct FitReview {
  int32_t elapsedDays = 0;  // since the card's answer before; 0 for the first
  Grade grade = Grade::Good;
};

using FitCard = std::vector<FitReview>;

// One predicted answer: review `index` (at least 1) of card `card`, whose
// elapsedDays is above 0.
struct FitItem {
  uint32_t card = 0;
  uint32_t index = 0;
};

struct FitData {
  std::vector<FitCard> cards;
  // Every predicted answer, in the order the answers were given, and the
  // place of each among all the answers.
  std::vector<FitItem> items;
  std::vector<size_t> itemAnswers;
};

// The index of the card's first review on a later day than the one before
// (the reference's first long-term review); the card's size when none is.
uint32_t FirstLongTermIndex(const FitCard& card);

// The reference optimiser's outlier filter: among the cards whose first
// later-day review is a predicted item of `items`, those grouped by their
// first grade and the days to that review into groups too small to trust
// (the smallest 5 %, at least 20 answers, of each first grade; then any
// with fewer than 6, or more than 100 days) are left out of the fit with
// all their items. `initialisation` gets the first later-day items of the
// cards kept, from which the first stabilities are worked out.
struct FilteredItems {
  std::vector<FitItem> training;
  std::vector<FitItem> initialisation;
};
FilteredItems FilterOutliers(const std::vector<FitCard>& cards, const std::vector<FitItem>& items);

}  // namespace zel::fitting
