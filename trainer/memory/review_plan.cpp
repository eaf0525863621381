#include "trainer/memory/review_plan.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace zel {

std::vector<CardRef> CardsOf(const std::vector<NamedList>& lists) {
  std::vector<CardRef> cards;
  std::unordered_set<std::string> seen;
  for (const NamedList& named : lists) {
    for (const WordEntry& pair : named.list.entries) {
      for (Direction d : {Direction::RussianToEnglish, Direction::EnglishToRussian}) {
        // The insert succeeds only for a key not seen before, so a repeated pair keeps the name of
        // the first list holding it.
        if (seen.insert(CardKey(pair, d)).second) cards.push_back({pair, d, named.name});
      }
    }
  }
  return cards;
}

std::vector<CardRef> PlanReview(const std::vector<CardRef>& cards, const MemoryBook& book,
                                UtcDay today, int newPerDay) {
  struct Due {
    size_t index;
    UtcDay dueDay;
    double retrievability;
  };
  std::vector<Due> due;
  std::vector<size_t> fresh;
  int newToday = 0;
  for (size_t i = 0; i < cards.size(); ++i) {
    const CardState* state = book.Find(cards[i].pair, cards[i].direction);
    if (!state) {
      fresh.push_back(i);
      continue;
    }
    if (state->firstDay == today) ++newToday;
    if (state->dueDay <= today) {
      due.push_back({i, state->dueDay,
                     book.model.Retrievability(static_cast<double>(today - state->lastDay),
                                               state->memory.stability)});
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    if (a.dueDay != b.dueDay) return a.dueDay < b.dueDay;
    return a.retrievability < b.retrievability;
  });
  std::vector<CardRef> plan;
  for (const Due& d : due) plan.push_back(cards[d.index]);
  const int newCards = std::clamp(newPerDay - newToday, 0, static_cast<int>(fresh.size()));
  for (int i = 0; i < newCards; ++i) plan.push_back(cards[fresh[static_cast<size_t>(i)]]);
  return plan;
}

std::optional<UtcDay> NextDueDay(const std::vector<CardRef>& cards, const MemoryBook& book) {
  std::optional<UtcDay> next;
  for (const CardRef& card : cards) {
    if (const CardState* state = book.Find(card.pair, card.direction)) {
      if (!next || state->dueDay < *next) next = state->dueDay;
    }
  }
  return next;
}

std::array<int, kForecastDays> DueForecast(const std::vector<CardRef>& cards,
                                           const MemoryBook& book, UtcDay today) {
  std::array<int, kForecastDays> counts{};
  for (const CardRef& card : cards) {
    if (const CardState* state = book.Find(card.pair, card.direction)) {
      // A card due five days ago gets offset 0 and counts as today's; one due in 14 days falls
      // past the last slot and is left out.
      const UtcDay offset = std::max<UtcDay>(state->dueDay - today, 0);
      if (offset < kForecastDays) ++counts[static_cast<size_t>(offset)];
    }
  }
  return counts;
}

std::vector<ListProgress> ProgressOf(const std::vector<NamedList>& lists, const MemoryBook& book) {
  std::vector<ListProgress> progress;
  for (const NamedList& named : lists) {
    ListProgress p{named.name};
    for (const WordEntry& pair : named.list.entries) {
      for (Direction d : {Direction::RussianToEnglish, Direction::EnglishToRussian}) {
        const CardState* state = book.Find(pair, d);
        if (!state) {
          ++p.newCards;
        } else if (state->memory.stability >= kWellKnownStabilityDays) {
          ++p.wellKnown;
        } else {
          ++p.learning;
        }
      }
    }
    progress.push_back(std::move(p));
  }
  return progress;
}

std::array<DayTally, kProgressDays> RecentDays(const MemoryBook& book, UtcDay today,
                                               const std::vector<std::string>* lists) {
  std::array<DayTally, kProgressDays> days{};
  const UtcDay first = today - (kProgressDays - 1);
  // Answers dated after today count already (another device's clock runs
  // ahead of this one's, within the allowance): they are today's, as the
  // cards they changed are.
  auto add = [&](const std::map<UtcDay, DayTally>& tallies) {
    for (auto it = tallies.lower_bound(first); it != tallies.end(); ++it) {
      DayTally& day = days[static_cast<size_t>(std::min(it->first, today) - first)];
      day.answers += it->second.answers;
      day.right += it->second.right;
    }
  };
  if (!lists) {
    add(book.days);
    return days;
  }
  std::set<std::string> keys;
  for (const std::string& name : *lists) keys.insert(ListDaysKey(name));
  for (const std::string& key : keys) {
    if (auto it = book.listDays.find(key); it != book.listDays.end()) add(it->second);
  }
  return days;
}

}  // namespace zel
