#include "trainer/memory/fitting/fit_metrics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "trainer/memory/exact_math.h"
#include "trainer/memory/fitting/fsrs_gradient.h"

namespace zel::fitting {
namespace {

// floor(log_base(x)) for x >= 1, by multiplying: the same bin on every
// device, for the whole numbers binned here.
int LogBin(double x, double base) {
  int k = 0;
  for (double p = base; p <= x; p *= base) ++k;
  return k;
}

struct Bin {
  double predicted = 0;
  double actual = 0;
  double count = 0;
};

}  // namespace

FitScore ScoreWeights(const FsrsWeights& weights, const std::vector<FitCard>& cards,
                      const std::vector<FitItem>& items) {
  std::map<uint32_t, std::vector<uint32_t>> byCard;
  for (const FitItem& item : items) byCard[item.card].push_back(item.index);
  const FsrsModel model(weights);
  std::map<std::tuple<int, int, int>, Bin> bins;
  FitScore score;
  double loss = 0;
  for (auto& [cardIndex, indices] : byCard) {
    std::sort(indices.begin(), indices.end());
    const FitCard& card = cards[cardIndex];
    MemoryState state = model.FirstReview(card.front().grade);
    int longTerm = 0;
    int lapses = 0;
    size_t next = 0;
    for (uint32_t i = 1; i < card.size() && next < indices.size(); ++i) {
      const FitReview& review = card[i];
      const bool recalled = review.grade != Grade::Again;
      if (review.elapsedDays > 0) ++longTerm;
      if (indices[next] == i) {
        const double r = model.Retrievability(review.elapsedDays, state.stability);
        const double clamped = std::clamp(r, kProbabilityMargin, 1.0 - kProbabilityMargin);
        loss -= recalled ? exact::Log(clamped) : exact::Log(1.0 - clamped);
        Bin& bin = bins[{LogBin(review.elapsedDays, 3.62), LogBin(longTerm + 1, 1.89),
                         lapses == 0 ? 0 : LogBin(lapses, 1.73) + 1}];
        bin.predicted += r;
        bin.actual += recalled ? 1 : 0;
        bin.count += 1;
        ++score.answers;
        ++next;
      }
      if (review.elapsedDays > 0 && !recalled) ++lapses;
      state = model.NextState(state, review.grade, review.elapsedDays);
    }
  }
  if (score.answers == 0) return score;
  score.logLoss = loss / static_cast<double>(score.answers);
  double squares = 0;
  double counted = 0;
  for (const auto& [key, bin] : bins) {
    const double difference = bin.predicted / bin.count - bin.actual / bin.count;
    squares += difference * difference * bin.count;
    counted += bin.count;
  }
  score.rmseBins = std::sqrt(squares / counted);
  return score;
}

}  // namespace zel::fitting
