// The ".rus" extension of word-list files, and names compared without
// regard to ASCII case.
#include "wordfile/list_name.h"

namespace zel {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return lower;
}

bool EndsWithIgnoringCase(std::string_view name, std::string_view end) {
  return name.size() >= end.size() &&
         AsciiLower(name.substr(name.size() - end.size())) == AsciiLower(end);
}

bool HasListExtension(std::string_view name) { return EndsWithIgnoringCase(name, kListExtension); }

std::string_view WithoutListExtension(std::string_view name) {
  return HasListExtension(name) ? name.substr(0, name.size() - kListExtension.size()) : name;
}

}  // namespace zel
