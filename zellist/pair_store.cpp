// Compact storage of the imported pairs.
#include "zellist/pair_store.h"

namespace zel::zellist {
namespace {

uint64_t HashOf(std::string_view english, std::string_view russian) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : english) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  hash = (hash ^ 0x100) * 1099511628211ull;
  for (char c : russian) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return hash ^ (hash >> 29);
}

}  // namespace

std::string_view PairStore::English(int index) const {
  const uint64_t pair = pairs_[static_cast<size_t>(index)];
  return std::string_view(bytes_).substr(pair >> 16, (pair >> 8) & 0xFF);
}

std::string_view PairStore::Russian(int index) const {
  const uint64_t pair = pairs_[static_cast<size_t>(index)];
  return std::string_view(bytes_).substr((pair >> 16) + ((pair >> 8) & 0xFF), pair & 0xFF);
}

bool PairStore::Same(uint32_t index, std::string_view english, std::string_view russian) const {
  return English(static_cast<int>(index)) == english && Russian(static_cast<int>(index)) == russian;
}

void PairStore::Grow() {
  std::vector<uint32_t> slots(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  const size_t mask = slots.size() - 1;
  for (uint32_t index = 0; index < pairs_.size(); ++index) {
    size_t slot = HashOf(English(static_cast<int>(index)), Russian(static_cast<int>(index))) & mask;
    while (slots[slot] != 0) slot = (slot + 1) & mask;
    slots[slot] = index + 1;
  }
  slots_ = std::move(slots);
}

bool PairStore::Add(std::string_view english, std::string_view russian) {
  // Expressions are at most a few dozen bytes; the layout keeps 255.
  english = english.substr(0, 255);
  russian = russian.substr(0, 255);
  if ((pairs_.size() + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  size_t slot = HashOf(english, russian) & mask;
  while (slots_[slot] != 0) {
    if (Same(slots_[slot] - 1, english, russian)) return false;
    slot = (slot + 1) & mask;
  }
  slots_[slot] = static_cast<uint32_t>(pairs_.size() + 1);
  pairs_.push_back(static_cast<uint64_t>(bytes_.size()) << 16 | english.size() << 8 | russian.size());
  bytes_.append(english);
  bytes_.append(russian);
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
