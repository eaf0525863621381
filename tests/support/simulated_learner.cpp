// Each day the learner first meets the day's new cards (a first answer
// each), then answers every card whose next review falls on that day, in a
// shuffled order. The next review of a card comes after a random number of
// days: its true stability times a factor drawn between a fifth and three
// times (on a logarithmic scale), at least a day; a wrong answer is
// retried on the same day now and then, as a test's retest does.
#include "tests/support/simulated_learner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace zel::test {
namespace {

struct TrueCard {
  MemoryState state;
  UtcDay lastDay = 0;
};

}  // namespace

std::vector<LoggedAnswer> SimulateLearner(const LearnerPlan& plan) {
  const FsrsModel truth(plan.memory);
  std::mt19937_64 random(plan.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<TrueCard> cards;
  std::multimap<UtcDay, uint32_t> due;
  std::vector<LoggedAnswer> log;
  const UtcDay start = 20000;
  auto full = [&] { return plan.mostAnswers > 0 && log.size() >= plan.mostAnswers; };
  auto schedule = [&](uint32_t card, UtcDay day) {
    const double factor = std::exp(std::log(0.2) + unit(random) * std::log(15.0));
    const double days = std::max(1.0, std::round(cards[card].state.stability * factor));
    due.emplace(day + static_cast<UtcDay>(std::min(days, 3650.0)), card);
  };
  for (int d = 0; d < plan.days && !full(); ++d) {
    const UtcDay day = start + d;
    if (d < plan.stopNewCardsAfterDay) {
      for (int n = 0; n < plan.newCardsPerDay; ++n) {
        const auto card = static_cast<uint32_t>(cards.size());
        const bool right = unit(random) < plan.firstRight;
        cards.push_back({truth.FirstReview(GradeFor(right)), day});
        log.push_back({card, day, right});
        schedule(card, day);
      }
    }
    std::vector<uint32_t> today;
    for (auto it = due.begin(); it != due.end() && it->first <= day;) {
      today.push_back(it->second);
      it = due.erase(it);
    }
    std::shuffle(today.begin(), today.end(), random);
    for (const uint32_t card : today) {
      if (full()) break;
      TrueCard& c = cards[card];
      const auto elapsed = day - c.lastDay;
      const bool right =
          unit(random) < truth.Retrievability(static_cast<double>(elapsed), c.state.stability);
      c.state = truth.NextState(c.state, GradeFor(right), elapsed);
      c.lastDay = day;
      log.push_back({card, day, right});
      if (!right && unit(random) < plan.sameDayRetry) {
        const bool retry = unit(random) < plan.retryRight;
        c.state = truth.NextState(c.state, GradeFor(retry), 0);
        log.push_back({card, day, retry});
      }
      schedule(card, day);
    }
  }
  return log;
}

}  // namespace zel::test
