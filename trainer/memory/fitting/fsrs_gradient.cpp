// The formulas are those of fsrs.cpp; beside each value its partial
// derivatives by the state it came from (stability s, difficulty d, the
// recall r of the review) and by the weights it names directly, chained
// into the state's derivatives by every weight:
//
//   dS' = (∂S'/∂s + ∂S'/∂r · ∂r/∂s) dS + ∂S'/∂d dD + ∂S'/∂r · ∂r/∂w20 e20
//         + ∂S'/∂w
//   dD' = ∂D'/∂d dD + ∂D'/∂w
#include "trainer/memory/fitting/fsrs_gradient.h"

#include <algorithm>

#include "trainer/memory/exact_math.h"

namespace zel::fitting {
namespace {

bool Within(double x, double low, double high) { return x >= low && x <= high; }

struct Curve {
  double r = 1;
  double byStability = 0;  // ∂r/∂s
  double byW20 = 0;        // ∂r/∂w20
};

Curve Forgetting(const LossTerms& c, double t, double s) {
  const double base = t / s * c.factor + 1.0;
  const double logBase = exact::Log(base);
  Curve curve;
  curve.r = exact::Exp(c.decay * logBase);
  curve.byStability = curve.r * c.decay / base * (-t * c.factor / (s * s));
  const double byDecay = curve.r * (logBase + c.decay / base * (t / s) * c.dFactorByDecay);
  curve.byW20 = -byDecay;
  return curve;
}

// A new value and its partial derivatives: by the state it came from, and
// by the few weights it names directly.
struct Partials {
  double value = 0;
  double bySelf = 0;  // by the state's own value before (s for S', d for D')
  double byDifficulty = 0;
  double byRecall = 0;
  int weights = 0;
  std::array<size_t, 5> weight{};
  std::array<double, 5> byWeight{};
  void By(size_t k, double value) {
    weight[static_cast<size_t>(weights)] = k;
    byWeight[static_cast<size_t>(weights++)] = value;
  }
};

Partials SameDay(const LossTerms& c, double s, int rating) {
  const FsrsWeights& w = c.weights;
  const double q = rating - 3 + w[18];
  const double logS = exact::Log(s);
  const double raw = exact::Exp(w[17] * q - w[19] * logS);
  Partials p;
  const bool floored = rating >= 2 && raw < 1.0;
  const double increase = floored ? 1.0 : raw;
  p.value = s * increase;
  p.bySelf = increase;
  if (!floored) {
    p.bySelf -= w[19] * raw;
    p.By(17, s * raw * q);
    p.By(18, s * raw * w[17]);
    p.By(19, s * raw * -logS);
  }
  return p;
}

Partials Lapse(const LossTerms& c, double s, double d, double r) {
  const FsrsWeights& w = c.weights;
  const double logD = exact::Log(d);
  const double logS1 = exact::Log(s + 1.0);
  const double powD = exact::Exp(-w[12] * logD);
  const double powS = exact::Exp(w[13] * logS1);
  const double recallTerm = exact::Exp((1.0 - r) * w[14]);
  const double product = powD * (powS - 1.0) * recallTerm;
  const double raw = w[11] * product;
  const double floor = s / c.lapseCeiling;
  Partials p;
  if (floor < raw) {
    p.value = floor;
    p.bySelf = 1.0 / c.lapseCeiling;
    p.By(17, -floor * w[18]);
    p.By(18, -floor * w[17]);
    return p;
  }
  p.value = raw;
  p.bySelf = w[11] * powD * recallTerm * w[13] * powS / (s + 1.0);
  p.byDifficulty = raw * (-w[12] / d);
  p.byRecall = raw * -w[14];
  p.By(11, product);
  p.By(12, raw * -logD);
  p.By(13, w[11] * powD * recallTerm * powS * logS1);
  p.By(14, raw * (1.0 - r));
  return p;
}

Partials Recall(const LossTerms& c, double s, double d, double r, int rating) {
  const FsrsWeights& w = c.weights;
  const double hard = rating == 2 ? w[15] : 1.0;
  const double easy = rating == 4 ? w[16] : 1.0;
  const double b = 11.0 - d;
  const double logS = exact::Log(s);
  const double powS = exact::Exp(-w[9] * logS);
  const double growth = exact::Exp((1.0 - r) * w[10]);
  const double e = growth - 1.0;
  const double common = c.expW8 * powS * hard * easy;  // inc = common · b · e
  const double inc = common * b * e;
  Partials p;
  p.value = s * (1.0 + inc);
  p.bySelf = 1.0 + inc * (1.0 - w[9]);
  p.byDifficulty = -s * common * e;
  p.byRecall = s * common * b * (-w[10] * growth);
  p.By(8, s * inc);
  p.By(9, s * inc * -logS);
  p.By(10, s * common * b * (1.0 - r) * growth);
  if (rating == 2) p.By(15, s * c.expW8 * powS * easy * b * e);
  if (rating == 4) p.By(16, s * c.expW8 * powS * hard * b * e);
  return p;
}

Partials NextDifficulty(const LossTerms& c, double d, int rating) {
  const FsrsWeights& w = c.weights;
  const double delta = -w[6] * (rating - 3);
  const double damped = d + (10.0 - d) * delta / 9.0;
  Partials p;
  p.value = w[7] * (c.easyDifficulty - damped) + damped;
  p.bySelf = (1.0 - w[7]) * (1.0 - delta / 9.0);
  p.By(4, w[7]);
  p.By(5, w[7] * -3.0 * c.exp3W5);
  p.By(6, (1.0 - w[7]) * (10.0 - d) * -(rating - 3) / 9.0);
  p.By(7, c.easyDifficulty - damped);
  return p;
}

// Difficulty depends on w4 to w7 alone.
constexpr size_t kFirstDifficultyWeight = 4;
using DifficultyGradient = std::array<double, 4>;

struct State {
  double s = 0;
  double d = 0;
  Gradient ds{};
  DifficultyGradient dd{};  // by w4 ... w7
};

State First(const FsrsWeights& w, Grade grade, bool derivatives) {
  const int rating = static_cast<int>(grade);
  const auto i = static_cast<size_t>(rating - 1);
  const double exp = exact::Exp(w[5] * (rating - 1));
  const double rawD = w[4] - exp + 1.0;
  State state;
  state.s = std::clamp(w[i], kMinimumStability, kMaximumStability);
  state.d = std::clamp(rawD, kMinimumDifficulty, kMaximumDifficulty);
  if (derivatives) {
    if (Within(w[i], kMinimumStability, kMaximumStability)) state.ds[i] = 1;
    if (Within(rawD, kMinimumDifficulty, kMaximumDifficulty)) {
      state.dd[0] = 1;
      state.dd[1] = -(rating - 1) * exp;
    }
  }
  return state;
}

// The review's loss against the predicted recall, and its derivative by it.
double CrossEntropy(double predicted, bool recalled, double weight, double& byRecall) {
  const double r = std::clamp(predicted, kProbabilityMargin, 1.0 - kProbabilityMargin);
  const double y = recalled ? 1.0 : 0.0;
  const bool inside = predicted > kProbabilityMargin && predicted < 1.0 - kProbabilityMargin;
  byRecall = inside ? -weight * (y / r - (1.0 - y) / (1.0 - r)) : 0.0;
  return -(y * exact::Log(r) + (1.0 - y) * exact::Log(1.0 - r)) * weight;
}

}  // namespace

LossTerms::LossTerms(const FsrsWeights& w)
    : weights(w),
      decay(-w[20]),
      factor(exact::Exp(kLn09 / decay) - 1.0),
      dFactorByDecay(exact::Exp(kLn09 / decay) * (-kLn09 / (decay * decay))),
      expW8(exact::Exp(w[8])),
      lapseCeiling(exact::Exp(w[17] * w[18])),
      exp3W5(exact::Exp(3.0 * w[5])),
      easyDifficulty(w[4] - exp3W5 + 1.0) {}

double CardLoss(const LossTerms& c, const FitCard& card, std::span<const ScoredReview> scored,
                Gradient* gradient) {
  if (scored.empty()) return 0;
  const FsrsWeights& w = c.weights;
  const bool derivatives = gradient != nullptr;
  State state = First(w, card.front().grade, derivatives);
  double loss = 0;
  size_t next = 0;
  const uint32_t last = scored.back().index;
  for (uint32_t i = 1; i <= last; ++i) {
    const FitReview& review = card[i];
    const int rating = static_cast<int>(review.grade);
    const auto t = static_cast<double>(review.elapsedDays);
    Curve curve;
    if (t > 0) curve = Forgetting(c, t, state.s);
    if (next < scored.size() && scored[next].index == i) {
      double byRecall = 0;
      loss += CrossEntropy(curve.r, review.grade != Grade::Again, scored[next].weight, byRecall);
      if (derivatives && byRecall != 0) {
        for (size_t k = 0; k < 21; ++k)
          (*gradient)[k] += byRecall * curve.byStability * state.ds[k];
        (*gradient)[20] += byRecall * curve.byW20;
      }
      ++next;
    }
    if (i == last) break;
    Partials s;
    if (t <= 0) {
      s = SameDay(c, state.s, rating);
    } else if (review.grade == Grade::Again) {
      s = Lapse(c, state.s, state.d, curve.r);
    } else {
      s = Recall(c, state.s, state.d, curve.r, rating);
    }
    const Partials d = NextDifficulty(c, state.d, rating);
    if (derivatives) {
      // The new stability's derivatives before the difficulty's, which
      // they take the old ones of.
      if (Within(s.value, kMinimumStability, kMaximumStability)) {
        const double bySelf = s.bySelf + s.byRecall * curve.byStability;
        for (double& ds : state.ds) ds *= bySelf;
        for (size_t k = 0; k < state.dd.size(); ++k) {
          state.ds[kFirstDifficultyWeight + k] += s.byDifficulty * state.dd[k];
        }
        for (int k = 0; k < s.weights; ++k) state.ds[s.weight[k]] += s.byWeight[k];
        state.ds[20] += s.byRecall * curve.byW20;
      } else {
        state.ds.fill(0);
      }
      if (Within(d.value, kMinimumDifficulty, kMaximumDifficulty)) {
        for (double& dd : state.dd) dd *= d.bySelf;
        for (int k = 0; k < d.weights; ++k) {
          state.dd[d.weight[k] - kFirstDifficultyWeight] += d.byWeight[k];
        }
      } else {
        state.dd.fill(0);
      }
    }
    state.s = std::clamp(s.value, kMinimumStability, kMaximumStability);
    state.d = std::clamp(d.value, kMinimumDifficulty, kMaximumDifficulty);
  }
  return loss;
}

}  // namespace zel::fitting
