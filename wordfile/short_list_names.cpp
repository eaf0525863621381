// Giving long list names their short names, and finding the name a short
// name stands for.
#include "wordfile/short_list_names.h"

#include <algorithm>

#include "wordfile/conflict_copy.h"
#include "wordfile/list_name.h"

namespace zel {
namespace {

constexpr size_t kShortestBase = 8;  // what a name prompt takes

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return AsciiLower(a) == AsciiLower(b);
}

// The listing's order: by name without regard to case, then by name.
bool ListedBefore(const std::string& a, const std::string& b) {
  const std::string la = AsciiLower(a), lb = AsciiLower(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace

std::vector<ShortListName> ShortListNames(const std::vector<std::string>& names) {
  std::vector<std::string> lists;
  for (const std::string& name : names) {
    if (HasListExtension(name)) lists.push_back(name);
  }
  std::sort(lists.begin(), lists.end(), ListedBefore);
  // Every name a short name must not be: the folder's own, lower case.
  std::vector<std::string> taken;
  for (const std::string& name : names) taken.push_back(AsciiLower(name));
  std::vector<ShortListName> shortNames;
  for (const std::string& name : lists) {
    const std::string_view base = WithoutListExtension(name);
    if (base.size() <= kShortestBase) continue;
    const std::string copyOf = ConflictCopyOf(name);
    const std::string stem(copyOf.empty() ? base : WithoutListExtension(copyOf));
    const std::string extension = name.substr(base.size());
    for (int number = 1;; ++number) {
      const std::string suffix = "~" + std::to_string(number);
      const std::string candidate =
          stem.substr(0, std::min(stem.size(), kShortestBase - suffix.size())) + suffix + extension;
      if (std::find(taken.begin(), taken.end(), AsciiLower(candidate)) != taken.end()) continue;
      taken.push_back(AsciiLower(candidate));
      shortNames.push_back({candidate, name});
      break;
    }
  }
  return shortNames;
}

std::string NameForShortName(std::string_view typed, const std::vector<std::string>& names) {
  if (typed.find('~') == std::string_view::npos) return {};
  const bool marks =
      typed.size() > kMarksExtension.size() && EndsWithIgnoringCase(typed, kMarksExtension);
  const std::string list =
      marks ? std::string(typed.substr(0, typed.size() - kMarksExtension.size())) + ".rus"
            : std::string(typed);
  for (const ShortListName& shortName : ShortListNames(names)) {
    if (!SameIgnoringCase(shortName.shortName, list)) continue;
    if (!marks) return shortName.name;
    const std::string marksName =
        std::string(WithoutListExtension(shortName.name)) + std::string(kMarksExtension);
    for (const std::string& name : names) {
      if (SameIgnoringCase(name, marksName)) return name;
    }
    return {};
  }
  return {};
}

}  // namespace zel
