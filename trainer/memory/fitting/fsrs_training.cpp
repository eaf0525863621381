#include "trainer/memory/fitting/fsrs_training.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "trainer/memory/exact_math.h"
#include "trainer/memory/fitting/initial_stability.h"

namespace zel::fitting {
namespace {

// The reference's training settings.
constexpr int kEpochs = 5;
constexpr size_t kBatchPredictions = 512;
constexpr double kLearningRate = 4e-2;
constexpr uint32_t kLongestHistory = 256;  // reviews of a card a prediction may follow
constexpr double kL2Strength = 1.0;
// How far each weight usually lies from the default among learners: the
// scale of the L2 pull.
constexpr FsrsWeights kSpread = {6.43, 9.66, 17.58, 27.85, 0.57, 0.28, 0.6,  0.12, 0.39, 0.18, 0.33,
                                 0.3,  0.09, 0.16,  0.57,  0.25, 1.03, 0.31, 0.32, 0.14, 0.27};

double Penalty(const FsrsWeights& w, const FsrsWeights& start, double share) {
  double sum = 0;
  for (size_t k = 0; k < 21; ++k) {
    const double delta = w[k] - start[k];
    sum += delta * delta / (kSpread[k] * kSpread[k]);
  }
  return sum * kL2Strength * share;
}

void AddPenaltyGradient(const FsrsWeights& w, const FsrsWeights& start, double share,
                        Gradient& gradient) {
  for (size_t k = 0; k < 21; ++k) {
    gradient[k] += 2.0 * (w[k] - start[k]) / (kSpread[k] * kSpread[k]) * kL2Strength * share;
  }
}

class Adam {
 public:
  void Step(FsrsWeights& w, const Gradient& gradient, double rate) {
    constexpr double kBeta1 = 0.9;
    constexpr double kBeta2 = 0.999;
    constexpr double kEpsilon = 1e-8;
    beta1Power_ *= kBeta1;
    beta2Power_ *= kBeta2;
    for (size_t k = 0; k < 21; ++k) {
      m_[k] = kBeta1 * m_[k] + (1.0 - kBeta1) * gradient[k];
      v_[k] = kBeta2 * v_[k] + (1.0 - kBeta2) * gradient[k] * gradient[k];
      const double mHat = m_[k] / (1.0 - beta1Power_);
      const double vHat = v_[k] / (1.0 - beta2Power_);
      w[k] -= rate * mHat / (std::sqrt(vHat) + kEpsilon);
    }
  }

 private:
  Gradient m_{};
  Gradient v_{};
  double beta1Power_ = 1;
  double beta2Power_ = 1;
};

// The learning rate annealed along a cosine from its start to 0 over
// `steps` steps, in the recursive form the reference computes it in.
class CosineAnnealing {
 public:
  CosineAnnealing(double steps, double start) : steps_(steps), start_(start), rate_(start) {}
  double Next() {
    count_ += 1;
    if (count_ == 0) {
      rate_ = start_;
    } else if (std::fmod(count_ - 1 - steps_, 2 * steps_) == 0) {
      rate_ = start_ * (1 - exact::Cos(exact::kPi / steps_)) / 2;
    } else {
      rate_ = (1 + exact::Cos(exact::kPi * count_ / steps_)) /
              (1 + exact::Cos(exact::kPi * (count_ - 1) / steps_)) * rate_;
    }
    return rate_;
  }

 private:
  double steps_;
  double start_;
  double rate_;
  double count_ = -1;
};

// The order of the batches in each epoch, drawn by Fisher and Yates.
void Shuffle(std::vector<size_t>& order, exact::SplitMix64& draws) {
  for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[draws.Next() % i]);
}

// The cards whose loss makes one step of an epoch's loss.
size_t CardsPerStep(const TrainingSet& set) {
  return std::max<size_t>(1, set.byCard.size() / std::max<size_t>(1, set.batches.size()));
}

}  // namespace

TrainingSet::TrainingSet(const std::vector<FitCard>& fitCards, const std::vector<FitItem>& items,
                         const FsrsWeights& startWeights)
    : cards(fitCards), start(startWeights) {
  // The reference's recency weights: 0.25 for the first answer up to 1
  // for the last.
  std::vector<Prediction> all;
  const double last = std::max(static_cast<double>(items.size()) - 1.0, 1.0);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].index + 1 > kLongestHistory) continue;
    const double position = static_cast<double>(i) / last;
    all.push_back({items[i].card, {items[i].index, 0.25 + 0.75 * position * position * position}});
  }
  predictions = all.size();
  for (const Prediction& p : all) byCard[p.card].push_back(p.review);
  for (auto& [card, scored] : byCard) {
    std::sort(scored.begin(), scored.end(),
              [](const ScoredReview& a, const ScoredReview& b) { return a.index < b.index; });
  }
  std::stable_sort(all.begin(), all.end(), [](const Prediction& a, const Prediction& b) {
    return a.review.index < b.review.index;
  });
  for (size_t i = 0; i < all.size(); i += kBatchPredictions) {
    const auto from = all.begin() + static_cast<ptrdiff_t>(i);
    batches.emplace_back(
        from, from + static_cast<ptrdiff_t>(std::min(kBatchPredictions, all.size() - i)));
  }
}

uint64_t TrainingSet::Steps() const {
  const size_t perStep = CardsPerStep(*this);
  return kEpochs * (batches.size() + (byCard.size() + perStep - 1) / perStep);
}

TrainingRun Train(const TrainingSet& set, uint64_t seed, const std::function<bool()>& step) {
  const auto total = static_cast<double>(set.predictions);
  CosineAnnealing rates(static_cast<double>((set.predictions / kBatchPredictions + 1) * kEpochs),
                        kLearningRate);
  Adam adam;
  exact::SplitMix64 draws(seed);
  FsrsWeights w = set.start;
  TrainingRun run{set.start, std::numeric_limits<double>::infinity(), false};
  std::vector<size_t> order(set.batches.size());
  const size_t perStep = CardsPerStep(set);
  for (int epoch = 0; epoch < kEpochs; ++epoch) {
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    Shuffle(order, draws);
    for (const size_t b : order) {
      const std::vector<Prediction>& batch = set.batches[b];
      const double rate = rates.Next();
      Gradient gradient{};
      const LossTerms terms(w);
      for (const Prediction& p : batch) {
        CardLoss(terms, set.cards[p.card], std::span(&p.review, 1), &gradient);
      }
      AddPenaltyGradient(w, set.start, static_cast<double>(batch.size()) / total, gradient);
      adam.Step(w, gradient, rate);
      w = ClampWeights(w);
      if (!step()) return {set.start, 0, true};
    }
    // The loss of the whole set: the cross-entropy and the L2 pull, which
    // the batches' shares of it add up to once.
    double loss = Penalty(w, set.start, 1.0);
    const LossTerms terms(w);
    size_t counted = 0;
    for (const auto& [card, scored] : set.byCard) {
      loss += CardLoss(terms, set.cards[card], scored, nullptr);
      if (++counted % perStep == 0 && !step()) return {set.start, 0, true};
    }
    if (counted % perStep != 0 && !step()) return {set.start, 0, true};
    loss /= total;
    if (loss < run.loss) {
      run.loss = loss;
      run.weights = w;
    }
  }
  return run;
}

FsrsWeights ClampWeights(FsrsWeights w) {
  constexpr double kMostSameDay = 2.0;  // w17 and w18 with one relearning step
  constexpr std::array<std::pair<double, double>, 21> kBounds = {{
      {kMinimumStability, kMostInitialStability},
      {kMinimumStability, kMostInitialStability},
      {kMinimumStability, kMostInitialStability},
      {kMinimumStability, kMostInitialStability},
      {kMinimumDifficulty, kMaximumDifficulty},
      {0.001, 4.0},
      {0.001, 4.0},
      {0.001, 0.75},
      {0.0, 4.5},
      {0.0, 0.8},
      {0.001, 3.5},
      {0.001, 5.0},
      {0.001, 0.25},
      {0.001, 0.9},
      {0.0, 4.0},
      {0.0, 1.0},
      {1.0, 6.0},
      {0.0, kMostSameDay},
      {0.0, kMostSameDay},
      {0.01, 0.8},
      {0.1, 0.8},
  }};
  for (size_t k = 0; k < 21; ++k) w[k] = std::clamp(w[k], kBounds[k].first, kBounds[k].second);
  return w;
}

}  // namespace zel::fitting
