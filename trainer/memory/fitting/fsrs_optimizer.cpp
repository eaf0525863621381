// The gradient descent depends on the order the batches come in: of runs
// that differ only in it, about one in six ends in a poorer place (the
// reference's runs alike), a few per cent off in RMSE(bins). The fit makes
// four runs and keeps the one whose loss on the answers fitted is lowest,
// the reference's own measure, so a learner is not left with an unlucky
// order. Natively the runs share the
// machine's cores; in the web page, which has one thread, they follow each
// other; either way each run's weights are the same to the bit.
#include "trainer/memory/fitting/fsrs_optimizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include "trainer/memory/fitting/fsrs_training.h"
#include "trainer/memory/fitting/initial_stability.h"

namespace zel::fitting {
namespace {

constexpr std::array<uint64_t, 4> kRunSeeds = {2023, 2024, 2025, 2026};
using Runs = std::array<TrainingRun, kRunSeeds.size()>;

#ifndef __EMSCRIPTEN__
// The runs on threads of their own, this thread looking at `keepGoing`
// every few milliseconds; the runs stop at their next step when it says
// so, and are waited for however this ends (an ending signal throws).
std::optional<Runs> RunOnThreads(const TrainingSet& set, const KeepGoing& keepGoing) {
  Runs runs;
  std::array<std::atomic<uint64_t>, kRunSeeds.size()> steps{};
  std::atomic<bool> stop{false};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  struct Joiner {
    std::vector<std::thread>& threads;
    std::atomic<bool>& stop;
    ~Joiner() {
      stop = true;
      for (std::thread& t : threads) t.join();
    }
  } joiner{threads, stop};
  for (size_t i = 0; i < runs.size(); ++i) {
    threads.emplace_back([&, i] {
      runs[i] = Train(set, kRunSeeds[i], [&] {
        ++steps[i];
        return !stop.load(std::memory_order_relaxed);
      });
      ++finished;
    });
  }
  const double work = static_cast<double>(set.Steps()) * static_cast<double>(runs.size());
  for (;;) {
    double done = 0;
    for (const auto& s : steps) done += static_cast<double>(s.load());
    if (!keepGoing(std::min(done / work, 1.0))) return std::nullopt;
    if (finished == static_cast<int>(runs.size())) return runs;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}
#endif

std::optional<Runs> RunInTurn(const TrainingSet& set, const KeepGoing& keepGoing) {
  Runs runs;
  const double work = static_cast<double>(set.Steps()) * static_cast<double>(runs.size());
  double done = 0;
  for (size_t i = 0; i < runs.size(); ++i) {
    runs[i] = Train(set, kRunSeeds[i], [&] { return keepGoing(std::min(++done / work, 1.0)); });
    if (runs[i].stopped) return std::nullopt;
  }
  return runs;
}

}  // namespace

FittedWeights FitWeights(const std::vector<FitCard>& cards, const std::vector<FitItem>& training,
                         const KeepGoing& keepGoing, FitRuns where) {
  const FilteredItems filtered = FilterOutliers(cards, training);
  FittedWeights result;
  if (filtered.training.size() < 8) return result;
  size_t recalled = 0;
  for (const FitItem& item : filtered.training) {
    if (cards[item.card][item.index].grade != Grade::Again) ++recalled;
  }
  const double averageRecall =
      static_cast<double>(recalled) / static_cast<double>(filtered.training.size());
  const std::optional<InitialStabilities> initial =
      FitInitialStabilities(cards, filtered.initialisation, averageRecall);
  if (!initial) return result;
  FsrsWeights start = kFsrsWeights;
  std::copy(initial->stability.begin(), initial->stability.end(), start.begin());
  result.outcome = FitOutcome::Fitted;
  result.weights = start;
  // Only first later-day reviews to learn from, or very few answers: the
  // first stabilities alone, as the reference does.
  if (filtered.training.size() == filtered.initialisation.size() || filtered.training.size() < 64) {
    return result;
  }
  const TrainingSet set(cards, filtered.training, start);
  if (set.predictions == 0) return result;
#ifdef __EMSCRIPTEN__
  (void)where;
  const std::optional<Runs> runs = RunInTurn(set, keepGoing);
#else
  const std::optional<Runs> runs =
      where == FitRuns::OnCores && std::thread::hardware_concurrency() > 1
          ? RunOnThreads(set, keepGoing)
          : RunInTurn(set, keepGoing);
#endif
  if (!runs) return {FitOutcome::Stopped, kFsrsWeights};
  // The lowest loss; of equal ones, the earlier run.
  const TrainingRun* best = &(*runs)[0];
  for (const TrainingRun& run : *runs) {
    if (run.loss < best->loss) best = &run;
  }
  FsrsWeights weights = best->weights;
  for (double value : weights) {
    if (!std::isfinite(value)) return {FitOutcome::TooFew, kFsrsWeights};
  }
  std::array<double, 4> first;
  std::copy(weights.begin(), weights.begin() + 4, first.begin());
  first = SmoothAndFill(first, initial->answers);
  std::copy(first.begin(), first.end(), weights.begin());
  result.weights = weights;
  return result;
}

}  // namespace zel::fitting
