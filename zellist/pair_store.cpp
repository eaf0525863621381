// Compact storage of the imported pairs.
#include "zellist/pair_store.h"

#include <cstring>

namespace zel::zellist {
namespace {

// Eight bytes at a time: this runs once for every pair of an import.
uint64_t HashOf(std::string_view bytes, size_t englishLength) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  // The English length seeds the hash, so that pairs whose joined bytes agree but divide
  // elsewhere, such as "ab" + "c" and "a" + "bc", start from different values.
  uint64_t hash = (englishLength + 1) * kMultiplier;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 32;
  }
  // The last 0 to 7 bytes, padded with zeros; mixing in the total length tells padding from zero
  // bytes of the text.
  uint64_t tail = 0;
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  hash = (hash ^ tail ^ bytes.size()) * kMultiplier;
  return hash ^ (hash >> 29);
}

size_t EnglishLength(uint64_t pair) { return (pair >> 8) & 0xFF; }
size_t RussianLength(uint64_t pair) { return pair & 0xFF; }

}  // namespace

std::string_view PairStore::Bytes(uint64_t pair) const {
  const uint64_t offset = pair >> 16;
  // One view covers both expressions, since Add never splits a pair between blocks. Offset 65546,
  // for example, is byte 10 of block 1.
  return std::string_view(blocks_[offset / kBlockBytes].get() + offset % kBlockBytes,
                          EnglishLength(pair) + RussianLength(pair));
}

std::string_view PairStore::English(int index) const {
  const uint64_t pair = pairs_[static_cast<size_t>(index)];
  return Bytes(pair).substr(0, EnglishLength(pair));
}

std::string_view PairStore::Russian(int index) const {
  const uint64_t pair = pairs_[static_cast<size_t>(index)];
  return Bytes(pair).substr(EnglishLength(pair));
}

void PairStore::Grow() {
  std::vector<uint64_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  for (uint64_t entry : slots_) {
    if (entry == 0) continue;
    size_t slot = (entry >> 32) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = entry;
  }
  slots_ = std::move(slots);
}

bool PairStore::Add(std::string_view english, std::string_view russian) {
  // Expressions are at most a few dozen bytes; the layout keeps 255.
  english = english.substr(0, 255);
  russian = russian.substr(0, 255);
  if ((pairs_.size() + 1) * 10 > slots_.size() * 7) Grow();
  const size_t length = english.size() + russian.size();
  if (used_ + length > kBlockBytes) {
    blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, english.data(), english.size());
  std::memcpy(at + english.size(), russian.data(), russian.size());
  const std::string_view bytes(at, length);
  const size_t mask = slots_.size() - 1;
  const uint64_t hash = HashOf(bytes, english.size()) & 0xFFFFFFFF;
  size_t slot = hash & mask;
  while (slots_[slot] != 0) {
    if (slots_[slot] >> 32 == hash) {
      const uint64_t other = pairs_[(slots_[slot] & 0xFFFFFFFF) - 1];
      if (EnglishLength(other) == english.size() && Bytes(other) == bytes) return false;
    }
    slot = (slot + 1) & mask;
  }
  slots_[slot] = hash << 32 | (pairs_.size() + 1);
  const uint64_t offset = (blocks_.size() - 1) * kBlockBytes + used_;
  pairs_.push_back(offset << 16 | english.size() << 8 | russian.size());
  used_ += length;
  return true;
}

std::vector<WordEntry> PairStore::Entries(int first, int count) const {
  std::vector<WordEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (int i = first; i < first + count; ++i) {
    entries.push_back({std::string(English(i)), std::string(Russian(i))});
  }
  return entries;
}

}  // namespace zel::zellist
