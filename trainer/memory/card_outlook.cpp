#include "trainer/memory/card_outlook.h"

#include <algorithm>
#include <map>

#include "trainer/memory/exact_math.h"

namespace zel {
namespace {

// Each card is followed this many times with its own draws; the figure is
// their mean.
constexpr int kRunsPerCard = 16;

}  // namespace

bool IsLeech(int lapses) { return lapses >= kLeechLapses; }

bool BecameLeech(int before, int after) {
  for (int lapses = before + 1; lapses <= after; ++lapses) {
    if (IsLeech(lapses) && (lapses - kLeechLapses) % kLeechRepeatLapses == 0) return true;
  }
  return false;
}

std::vector<Leech> LeechesOf(const std::vector<CardRef>& cards, const MemoryBook& book) {
  std::vector<Leech> leeches;
  std::map<std::pair<std::string, std::string>, size_t> seen;
  for (const CardRef& card : cards) {
    const CardState* state = book.Find(card.pair, card.direction);
    if (!state || !IsLeech(state->lapses)) continue;
    const auto [it, added] =
        seen.emplace(std::pair(card.pair.english, card.pair.russian), leeches.size());
    if (added) {
      leeches.push_back({card.pair, card.list, state->lapses});
    } else {
      leeches[it->second].lapses = std::max(leeches[it->second].lapses, state->lapses);
    }
  }
  std::stable_sort(leeches.begin(), leeches.end(),
                   [](const Leech& a, const Leech& b) { return a.lapses > b.lapses; });
  return leeches;
}

std::string LeechNotice(const Leech& leech, size_t width) {
  std::string line = "Leech (forgotten " + std::to_string(leech.lapses) +
                     " times): " + leech.pair.english + ", in " + leech.list + ".";
  constexpr std::string_view kAdvice = " Rewrite it or add a hint.";
  if (line.size() + kAdvice.size() <= width) line += kAdvice;
  return line;
}

double ExpectedReviewsPerDay(const std::vector<CardRef>& cards, const MemoryBook& book,
                             UtcDay today, int days) {
  if (days <= 0) return 0;
  const FsrsModel& model = book.model;
  const UtcDay end = today + days;
  long long reviews = 0;
  for (const CardRef& card : cards) {
    const CardState* start = book.Find(card.pair, card.direction);
    if (!start) continue;
    for (int run = 0; run < kRunsPerCard; ++run) {
      exact::SplitMix64 draws(uint64_t{start->number} * kRunsPerCard + static_cast<uint64_t>(run));
      CardState state = *start;
      // A card due before today is reviewed today.
      UtcDay due = std::max(state.dueDay, today);
      while (due < end) {
        ++reviews;
        const double recall =
            model.Retrievability(static_cast<double>(due - state.lastDay), state.memory.stability);
        ReviewCard(state, draws.NextUnit() < recall, due, model);
        due = state.dueDay;
      }
    }
  }
  return static_cast<double>(reviews) / kRunsPerCard / days;
}

}  // namespace zel
