// Compact storage of the imported pairs.
#include "zellist/pairs/pair_store.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zel::zellist {
namespace {

// Eight bytes at a time: this runs once for every pair of an import.
uint64_t HashOf(std::string_view bytes, size_t englishLength) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
  uint64_t hash = (englishLength + 1) * kMultiplier;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 32;
  }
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

void PairStore::Grow(size_t count) {
  std::unique_ptr<uint64_t[], Free> slots(static_cast<uint64_t*>(std::calloc(count, sizeof(uint64_t))));
  if (!slots) throw std::bad_alloc();
  const size_t mask = count - 1;
  for (size_t i = 0; i < slotCount_; ++i) {
    const uint64_t entry = slots_[i];
    if (entry == 0) continue;
    size_t slot = (entry >> 32) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = entry;
  }
  slots_ = std::move(slots);
  slotCount_ = count;
}

void PairStore::Reserve(size_t pairs) {
  size_t count = 1024;
  while (count * 7 < pairs * 10) count *= 2;
  if (count > slotCount_) Grow(count);
}

bool PairStore::Add(std::string_view english, std::string_view russian) {
  // Expressions are at most a few dozen bytes; the layout keeps 255.
  english = english.substr(0, 255);
  russian = russian.substr(0, 255);
  if ((pairs_.size() + 1) * 10 > slotCount_ * 7) Grow(slotCount_ == 0 ? 1024 : slotCount_ * 2);
  const size_t length = english.size() + russian.size();
  if (used_ + length > kBlockBytes) {
    // Left uncleared: every byte is written before it is read.
    blocks_.push_back(std::unique_ptr<char[]>(new char[kBlockBytes]));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  std::memcpy(at, english.data(), english.size());
  std::memcpy(at + english.size(), russian.data(), russian.size());
  const std::string_view bytes(at, length);
  const size_t mask = slotCount_ - 1;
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

void PairStore::SetLastMarks(const stress::StressPositions& positions) {
  if (positions.empty() || pairs_.empty()) return;
  markedPairs_.push_back(static_cast<uint32_t>(pairs_.size() - 1));
  for (int position : positions) markBytes_.push_back(static_cast<uint8_t>(position));
  markEnds_.push_back(static_cast<uint32_t>(markBytes_.size()));
}

void PairStore::MarksOf(int index, stress::StressPositions& positions) const {
  positions.clear();
  const auto found =
      std::lower_bound(markedPairs_.begin(), markedPairs_.end(), static_cast<uint32_t>(index));
  if (found == markedPairs_.end() || *found != static_cast<uint32_t>(index)) return;
  const auto at = static_cast<size_t>(found - markedPairs_.begin());
  const uint32_t begin = at == 0 ? 0 : markEnds_[at - 1];
  positions.assign(markBytes_.begin() + begin, markBytes_.begin() + markEnds_[at]);
}

std::vector<WordEntry> PairStore::Entries(int first, int count) const {
  std::vector<WordEntry> entries;
  Entries(first, count, entries);
  return entries;
}

void PairStore::Entries(int first, int count, std::vector<WordEntry>& entries) const {
  entries.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    WordEntry& entry = entries[static_cast<size_t>(i)];
    entry.english.assign(English(first + i));
    entry.russian.assign(Russian(first + i));
  }
}

}  // namespace zel::zellist
