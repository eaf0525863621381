// The pretraining of the first stabilities (w0 to w3), as the reference
// optimiser does it before its gradient descent: for each first grade, the
// stability whose forgetting curve best fits how often the cards were
// recalled at their first later-day review, by how many days it came, with
// a light pull towards the default; then the grades the learner never gave
// are filled in from the others.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "trainer/memory/fitting/fit_data.h"

namespace zel::fitting {

// The largest first stability a fit may give, in days.
inline constexpr double kMostInitialStability = 100;

struct InitialStabilities {
  std::array<double, 4> stability{};
  // The answers each first grade (Again ... Easy) was learnt from.
  std::array<int, 4> answers{};
};

// Nothing when `initialisation` holds no answer. `averageRecall` (the share
// right of all the answers fitted) smooths the recall of small groups.
std::optional<InitialStabilities> FitInitialStabilities(const std::vector<FitCard>& cards,
                                                        const std::vector<FitItem>& initialisation,
                                                        double averageRecall);

// The stabilities of the grades learnt from (`answers` above 0) put in
// order (a lower grade never remembered longer: the grade learnt from
// fewer answers gives way) and the others filled in from them. The
// history grades Again and Good only, so those are the grades filled from.
std::array<double, 4> SmoothAndFill(std::array<double, 4> stability,
                                    const std::array<int, 4>& answers);

}  // namespace zel::fitting
