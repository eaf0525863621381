// The pairs of an import, kept compactly: both expressions of every pair in
// one run of bytes and eight bytes of place and lengths a pair, with a hash
// table of pair numbers to find a pair met before. A large import then takes
// about as much memory as the list it makes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "wordfile/word_list.h"

namespace zel::zellist {

class PairStore {
 public:
  int Count() const { return static_cast<int>(pairs_.size()); }
  // False, storing nothing, when the same pair is held already.
  bool Add(std::string_view english, std::string_view russian);
  std::string_view English(int index) const;
  std::string_view Russian(int index) const;
  // Entries [first, first + count) as a word list's entries.
  std::vector<WordEntry> Entries(int first, int count) const;
  WordList List() const { return {Entries(0, Count())}; }

 private:
  bool Same(uint32_t index, std::string_view english, std::string_view russian) const;
  void Grow();

  std::string bytes_;
  std::vector<uint64_t> pairs_;   // offset << 16 | English length << 8 | Russian length
  std::vector<uint32_t> slots_;   // pair index + 1, or 0 for a free slot
};

}  // namespace zel::zellist
