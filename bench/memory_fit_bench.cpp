// The memory's fit of FSRS-6's weights to 100,000 answers of a made-up
// learner whose memory is harder than the defaults (tests/support's
// simulated learner: 10 new cards a day, random intervals, about 1,000
// days), as a review or progress run makes it: its four runs on the
// machine's cores, and one after the other as the web page makes them.
// Goal: at most 5 s on 2 cores (run it under `taskset -c 0,1`). Also the
// replay of the answers with the fitted weights, which follows every fit.
#include <benchmark/benchmark.h>

#include "tests/support/simulated_learner.h"
#include "trainer/memory/memory_fit.h"

namespace zel {
namespace {

const AnswerLog& Learner() {
  static const AnswerLog log = [] {
    test::LearnerPlan plan;
    plan.mostAnswers = 100000;
    plan.days = 100000;
    plan.stopNewCardsAfterDay = plan.days;
    return test::SimulateLearner(plan);
  }();
  return log;
}

void FitOnCores(benchmark::State& state) {
  const AnswerLog& log = Learner();
  for (auto _ : state) {
    const MemoryFit fit = FitMemory(log, log.size(), [](double) { return true; });
    benchmark::DoNotOptimize(fit.weights);
    state.counters["better_%"] = ImprovementPercent(fit);
  }
  state.counters["answers"] = static_cast<double>(log.size());
}
BENCHMARK(FitOnCores)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void FitInTurn(benchmark::State& state) {
  const AnswerLog& log = Learner();
  const fitting::FitData data = FitDataOf(log, log.size());
  const std::vector<fitting::FitItem> training(data.items.begin(),
                                               data.items.end() - data.items.size() / 5);
  for (auto _ : state) {
    const fitting::FittedWeights fitted = fitting::FitWeights(
        data.cards, training, [](double) { return true; }, fitting::FitRuns::InTurn);
    benchmark::DoNotOptimize(fitted.weights);
  }
}
BENCHMARK(FitInTurn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void Replay(benchmark::State& state) {
  const AnswerLog& log = Learner();
  const FsrsModel model(test::kHardMemory);
  for (auto _ : state) {
    std::vector<CardState> cards(log.size());
    for (const LoggedAnswer& a : log) ReviewCard(cards[a.card], a.right, a.day, model);
    benchmark::DoNotOptimize(cards.data());
  }
}
BENCHMARK(Replay)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zel
