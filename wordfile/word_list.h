// One English/Russian pair, and a list of them numbered from 1.
#pragma once

#include <string>
#include <vector>

namespace zel {

// The most entries a list holds; the flows that add to a list stop there.
inline constexpr int kMaxListEntries = 200;

struct WordEntry {
  std::string english;
  std::string russian;  // letter codes
  bool operator==(const WordEntry&) const = default;
};

struct WordList {
  std::vector<WordEntry> entries;
  // Some expression of the file was longer than kMaxFieldLength and is held
  // cut: the list cannot be written back as it was.
  bool expressionsCut = false;
  int Count() const { return static_cast<int>(entries.size()); }
  // Entries are numbered from 1.
  WordEntry& Entry(int number) { return entries[static_cast<size_t>(number - 1)]; }
  const WordEntry& Entry(int number) const { return entries[static_cast<size_t>(number - 1)]; }
};

}  // namespace zel
