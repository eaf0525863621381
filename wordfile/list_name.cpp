// The ".rus" extension of word-list files, without regard to ASCII case.
#include "wordfile/list_name.h"

namespace zel {

bool HasListExtension(std::string_view name) {
  if (name.size() < kListExtension.size()) return false;
  const std::string_view end = name.substr(name.size() - kListExtension.size());
  for (size_t i = 0; i < end.size(); ++i) {
    char c = end[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != kListExtension[i]) return false;
  }
  return true;
}

std::string_view WithoutListExtension(std::string_view name) {
  return HasListExtension(name) ? name.substr(0, name.size() - kListExtension.size()) : name;
}

}  // namespace zel
