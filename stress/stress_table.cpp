// The table of marks by pair, and the lines of the marks file.
#include "stress/stress_table.h"

#include <algorithm>

#include "screen/cp437.h"

namespace zel::stress {

std::string StressTable::Key(std::string_view english, std::string_view russian) {
  std::string key;
  key.reserve(english.size() + russian.size() + 1);
  key.append(english);
  key += '\0';  // no expression holds byte 0
  key.append(russian);
  return key;
}

void StressTable::Set(std::string_view english, std::string_view russian, StressPositions stress) {
  if (stress.empty()) {
    pairs_.erase(Key(english, russian));
  } else {
    pairs_[Key(english, russian)] = std::move(stress);
  }
}

const StressPositions* StressTable::Find(std::string_view english, std::string_view russian) const {
  if (pairs_.empty()) return nullptr;
  const auto found = pairs_.find(Key(english, russian));
  return found == pairs_.end() ? nullptr : &found->second;
}

StressFileText::StressFileText() : text_(std::string(kStressFileHeader) + "\n") {}

void StressFileText::Add(std::string_view english, std::string_view russian,
                         const StressPositions& stress) {
  if (stress.empty() || written_.Find(english, russian)) return;
  written_.Set(english, russian, stress);
  text_ += Cp437ToUtf8(english);
  text_ += '\t';
  AppendMarkedRussian(text_, russian, stress);
  text_ += '\n';
  ++lines_;
}

bool ParseStressLine(std::string_view line, MarkedPair& pair) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  pair.stress.clear();
  if (!Cp437FromUtf8(line.substr(0, tab), pair.english) || pair.english.empty()) return false;
  return ReadMarkedRussian(line.substr(tab + 1), pair.russian, pair.stress) && !pair.stress.empty();
}

bool ReadStressLine(std::string_view line, StressTable& table) {
  MarkedPair pair;
  if (!ParseStressLine(line, pair)) return false;
  table.Set(pair.english, pair.russian, std::move(pair.stress));
  return true;
}

StressTable ReadStressText(std::string_view text) {
  StressTable table;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    ReadStressLine(text.substr(0, end), table);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return table;
}

}  // namespace zel::stress
