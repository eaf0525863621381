// Merging a list and its copy (see list_merge.h).
#include "zellist/pairs/list_merge.h"

#include <set>
#include <utility>

#include "screen/cp437.h"

namespace zel::zellist {

MergedLists MergeLists(const WordList& list, const WordList& copy) {
  MergedLists merged;
  merged.list = list;
  std::set<std::pair<std::string, std::string>> held;
  for (const WordEntry& pair : list.entries) held.emplace(pair.english, pair.russian);
  for (const WordEntry& pair : copy.entries) {
    if (!held.emplace(pair.english, pair.russian).second) continue;
    merged.list.entries.push_back(pair);
    merged.added.push_back(pair);
  }
  return merged;
}

namespace {

// "2 pairs (moth, bee)": the count and up to three English expressions.
std::string Pairs(const std::vector<WordEntry>& pairs) {
  std::string text = std::to_string(pairs.size()) + (pairs.size() == 1 ? " pair (" : " pairs (");
  for (size_t i = 0; i < pairs.size() && i < 3; ++i) {
    if (i > 0) text += ", ";
    text += Cp437ToUtf8(pairs[i].english);
  }
  return text + (pairs.size() > 3 ? ", ...)" : ")");
}

}  // namespace

std::string ListDifference(const WordList& list, const WordList& other, std::string_view listSide,
                           std::string_view otherSide) {
  const std::vector<WordEntry> added = MergeLists(list, other).added;
  const std::vector<WordEntry> lacking = MergeLists(other, list).added;
  if (added.empty() && lacking.empty()) {
    return list.entries == other.entries ? "the same pairs" : "the same pairs in another order";
  }
  // "A holds 2 pairs B lacks (x, y)"
  auto holds = [](std::string_view side, const std::vector<WordEntry>& pairs,
                  std::string_view without) {
    const std::string text = Pairs(pairs);
    const size_t open = text.find(" (");
    return std::string(side) + " holds " + text.substr(0, open) + " " + std::string(without) +
           " lacks" + text.substr(open);
  };
  std::string text;
  if (!added.empty()) text = holds(otherSide, added, listSide);
  if (!added.empty() && !lacking.empty()) text += ", and ";
  if (!lacking.empty()) text += holds(listSide, lacking, otherSide);
  return text;
}

}  // namespace zel::zellist
