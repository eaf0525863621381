#include "trainer/memory/fitting/fit_data.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace zel::fitting {
namespace {

// The card's first review and the days to its first later-day review: the
// pair its initial stability is learnt from.
std::pair<Grade, int32_t> FirstLongTerm(const FitCard& card) {
  const uint32_t first = FirstLongTermIndex(card);
  return {card.front().grade, first < card.size() ? card[first].elapsedDays : 0};
}

}  // namespace

uint32_t FirstLongTermIndex(const FitCard& card) {
  uint32_t i = 1;
  while (i < card.size() && card[i].elapsedDays <= 0) ++i;
  return i;
}

FilteredItems FilterOutliers(const std::vector<FitCard>& cards, const std::vector<FitItem>& items) {
  // First grade -> days to the first later-day review -> those items.
  std::map<Grade, std::map<int32_t, std::vector<FitItem>>> groups;
  for (const FitItem& item : items) {
    if (item.index != FirstLongTermIndex(cards[item.card])) continue;
    const auto [grade, days] = FirstLongTerm(cards[item.card]);
    groups[grade][days].push_back(item);
  }
  FilteredItems filtered;
  std::set<std::pair<Grade, int32_t>> removed;
  for (const auto& [grade, byDays] : groups) {
    // From the smallest group up (of equal ones, the fewer days first).
    std::vector<std::pair<int32_t, const std::vector<FitItem>*>> order;
    size_t total = 0;
    for (const auto& [days, members] : byDays) {
      order.emplace_back(days, &members);
      total += members.size();
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
      if (a.second->size() != b.second->size()) return a.second->size() < b.second->size();
      return a.first < b.first;
    });
    const size_t toRemove = std::max<size_t>(20, total / 20);
    const int32_t longest = grade == Grade::Easy ? 365 : 100;
    size_t removedSoFar = 0;
    for (const auto& [days, members] : order) {
      if (removedSoFar + members->size() >= toRemove) {
        if (members->size() >= 6 && days <= longest) {
          filtered.initialisation.insert(filtered.initialisation.end(), members->begin(),
                                         members->end());
        } else {
          removed.insert({grade, days});
        }
      } else {
        removedSoFar += members->size();
        removed.insert({grade, days});
      }
    }
  }
  for (const FitItem& item : items) {
    if (!removed.contains(FirstLongTerm(cards[item.card]))) filtered.training.push_back(item);
  }
  return filtered;
}

}  // namespace zel::fitting
