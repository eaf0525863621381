// Merging a list and its copy (see list_merge.h).
#include "zellist/pairs/list_merge.h"

#include <set>
#include <utility>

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

}  // namespace zel::zellist
