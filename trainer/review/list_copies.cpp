// Counting conflict copies under their lists (see list_copies.h).
#include "trainer/review/list_copies.h"

#include <map>
#include <set>
#include <utility>

#include "wordfile/conflict_copy.h"
#include "wordfile/list_name.h"

namespace zel {
namespace {

// The name of the list that `list` is a conflict copy of (through copies
// of copies), without ".rus"; empty when it is no copy.
std::string ListOfCopy(Files& files, const NamedList& list) {
  std::string name = files.FolderName(list.name + std::string(kListExtension));
  std::string of;
  for (std::string next = ConflictCopyOf(name); !next.empty(); next = ConflictCopyOf(next)) {
    of = next;
    name = next;
  }
  return std::string(WithoutListExtension(of));
}

}  // namespace

void CountCopiesUnderTheirLists(Files& files, std::vector<NamedList>& lists,
                                std::vector<std::string>& notices) {
  std::vector<NamedList> counted;
  std::vector<std::pair<std::string, NamedList*>> copies;
  for (NamedList& list : lists) {
    const std::string of = ListOfCopy(files, list);
    if (of.empty()) {
      counted.push_back(std::move(list));
    } else {
      copies.emplace_back(of, &list);
    }
  }
  std::map<std::string, int> copiesOf;  // by the list's name in lower case
  for (auto& [of, copy] : copies) {
    NamedList* into = nullptr;
    for (NamedList& list : counted) {
      if (AsciiLower(list.name) == AsciiLower(of)) into = &list;
    }
    if (!into) {
      counted.push_back({of, {}});
      into = &counted.back();
    }
    std::set<std::pair<std::string, std::string>> held;
    for (const WordEntry& pair : into->list.entries) held.emplace(pair.english, pair.russian);
    for (WordEntry& pair : copy->list.entries) {
      if (held.emplace(pair.english, pair.russian).second) into->list.entries.push_back(pair);
    }
    ++copiesOf[AsciiLower(of)];
  }
  for (const NamedList& list : counted) {
    const auto found = copiesOf.find(AsciiLower(list.name));
    if (found == copiesOf.end()) continue;
    const int n = found->second;
    notices.push_back(
        "The list " + list.name + " has " +
        (n == 1 ? std::string("a conflict copy") : std::to_string(n) + " conflict copies") +
        ", counted with it (zellist merge joins them).");
  }
  lists = std::move(counted);
}

}  // namespace zel
