#include "trainer/memory/fitting/initial_stability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "trainer/memory/exact_math.h"

namespace zel::fitting {
namespace {

struct DayGroup {
  double days = 0;
  double recall = 0;  // the share recalled, smoothed
  double count = 0;
};

// The curve with the default decay, as the reference pretrains with it.
double DefaultCurve(double days, double stability) {
  const double decay = -kFsrsWeights[20];
  const double factor = exact::Pow(0.9, 1.0 / decay) - 1.0;
  return exact::Pow(days / stability * factor + 1.0, decay);
}

double Loss(const std::vector<DayGroup>& groups, double stability, double defaultStability) {
  double loss = 0;
  for (const DayGroup& g : groups) {
    const double r = DefaultCurve(g.days, stability);
    loss -= (g.recall * exact::Log(r) + (1.0 - g.recall) * exact::Log(1.0 - r)) * g.count;
  }
  return loss + std::abs(stability - defaultStability) / 16.0;
}

// A ternary search over 0.001 ... 100 days, as the reference's.
double BestStability(const std::vector<DayGroup>& groups, double defaultStability) {
  double low = kMinimumStability;
  double high = kMostInitialStability;
  double best = defaultStability;
  for (int round = 0; round < 1000 && high - low > std::numeric_limits<double>::epsilon();
       ++round) {
    const double third1 = low + (high - low) / 3.0;
    const double third2 = high - (high - low) / 3.0;
    if (Loss(groups, third1, defaultStability) < Loss(groups, third2, defaultStability)) {
      high = third2;
    } else {
      low = third1;
    }
    best = (high + low) / 2.0;
  }
  return best;
}

}  // namespace

std::optional<InitialStabilities> FitInitialStabilities(const std::vector<FitCard>& cards,
                                                        const std::vector<FitItem>& initialisation,
                                                        double averageRecall) {
  // First grade -> days -> (recalled, answers).
  std::map<int, std::map<int32_t, std::pair<int, int>>> tallies;
  for (const FitItem& item : initialisation) {
    const FitCard& card = cards[item.card];
    auto& [recalled, answers] =
        tallies[static_cast<int>(card.front().grade)][card[item.index].elapsedDays];
    if (card[item.index].grade != Grade::Again) ++recalled;
    ++answers;
  }
  if (tallies.empty()) return std::nullopt;
  InitialStabilities result;
  for (const auto& [grade, byDays] : tallies) {
    std::vector<DayGroup> groups;
    int answers = 0;
    for (const auto& [days, tally] : byDays) {
      const double count = tally.second;
      const double recall = tally.first / count;
      groups.push_back(
          {static_cast<double>(days), (recall * count + averageRecall) / (count + 1), count});
      answers += tally.second;
    }
    const auto i = static_cast<size_t>(grade - 1);
    result.stability[i] = BestStability(groups, kFsrsWeights[i]);
    result.answers[i] = answers;
  }
  result.stability = SmoothAndFill(result.stability, result.answers);
  return result;
}

std::array<double, 4> SmoothAndFill(std::array<double, 4> s, const std::array<int, 4>& answers) {
  const bool again = answers[0] > 0;
  const bool good = answers[2] > 0;
  if (again && good) {
    if (s[0] > s[2]) {
      if (answers[0] > answers[2]) {
        s[2] = s[0];
      } else {
        s[0] = s[2];
      }
    }
    // Hard between Again and Good, Easy beyond Good, by the reference's
    // weights of the grades' logarithms.
    constexpr double kHardShare = 0.41;
    constexpr double kEasyShare = 0.54;
    s[1] = exact::Pow(s[0], kHardShare) * exact::Pow(s[2], 1.0 - kHardShare);
    s[3] = exact::Pow(s[1], 1.0 - 1.0 / kEasyShare) * exact::Pow(s[2], 1.0 / kEasyShare);
  } else if (again || good) {
    // One grade learnt from: the defaults scaled to it.
    const size_t known = again ? 0 : 2;
    const double scale = s[known] / kFsrsWeights[known];
    for (size_t i = 0; i < 4; ++i) s[i] = kFsrsWeights[i] * scale;
  }
  for (double& value : s) value = std::clamp(value, kMinimumStability, kMostInitialStability);
  return s;
}

}  // namespace zel::fitting
