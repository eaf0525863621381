// The pairs of an import, kept compactly: both expressions of every pair in
// blocks of bytes, eight bytes of place and lengths a pair, and a hash
// table of pair numbers to find a pair met before. The blocks grow one at a
// time, never by copying, so a large import takes little more memory than
// the list it makes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "stress/stress_marks.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

class PairStore {
 public:
  int Count() const { return static_cast<int>(pairs_.size()); }
  // False, storing nothing, when the same pair is held already.
  bool Add(std::string_view english, std::string_view russian);
  // Room in the table that finds pairs met before for about `pairs` pairs,
  // so that a large import does not build it again as it grows.
  void Reserve(size_t pairs);
  std::string_view English(int index) const;
  std::string_view Russian(int index) const;
  // Entries [first, first + count) as a word list's entries.
  std::vector<WordEntry> Entries(int first, int count) const;
  // The same into `entries`, whose strings are reused.
  void Entries(int first, int count, std::vector<WordEntry>& entries) const;
  WordList List() const { return {Entries(0, Count())}; }
  // The stress marks of the pair added last (byte positions of its
  // Russian); a pair has none unless given. Held as a byte a mark beside
  // the pairs that have them, so a marked list costs little more.
  void SetLastMarks(const stress::StressPositions& positions);
  // The marks of pair `index` into `positions` (empty for none).
  void MarksOf(int index, stress::StressPositions& positions) const;
  // Frees the table that finds pairs met before; no pair may be added after.
  void DropIndex() {
    slots_.reset();
    slotCount_ = 0;
  }

 private:
  static constexpr size_t kBlockBytes = 1 << 16;

  std::string_view Bytes(uint64_t pair) const;
  void Grow(size_t count);

  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t used_ = kBlockBytes;  // bytes used in the last block
  std::deque<uint64_t> pairs_;    // offset << 16 | English length << 8 | Russian length
  // Per slot: 32 bits of the pair's hash, then its index + 1 (0 for a free
  // slot); the hash spares comparing bytes and rehashing on growth. Taken
  // from calloc, whose large blocks come cleared from the system.
  struct Free {
    void operator()(uint64_t* slots) const { std::free(slots); }
  };
  std::unique_ptr<uint64_t[], Free> slots_;
  size_t slotCount_ = 0;
  // The pairs with marks, ascending; the end of each one's marks in
  // markBytes_.
  std::vector<uint32_t> markedPairs_;
  std::vector<uint32_t> markEnds_;
  std::vector<uint8_t> markBytes_;
};

}  // namespace zel::zellist
