// The table of marks by pair, and the lines of the marks file.
#include "stress/stress_table.h"

#include <algorithm>

#include "screen/cp437.h"

namespace zel::stress {

// Stores the marks of each pair in a hash map under one string built from both expressions, and
// turns marked pairs into tab-separated lines and back. Adding a line converts the English from
// CP437 to UTF-8 and puts the accents into the Russian. Reading splits at the first tab, undoes
// both conversions, and touches the table only once both halves have converted and at least one
// mark was found.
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
  AppendStressLine(text_, english, russian, stress);
  ++lines_;
}

void AppendStressLine(std::string& out, std::string_view english, std::string_view russian,
                      const StressPositions& stress) {
  // English is most often ASCII, which is its own UTF-8.
  if (std::all_of(english.begin(), english.end(), [](char c) { return (c & 0x80) == 0; })) {
    out += english;
  } else {
    out += Cp437ToUtf8(english);
  }
  out += '\t';
  AppendMarkedRussian(out, russian, stress);
  out += '\n';
}

bool ReadStressPair(std::string_view line, std::string& english, std::string& russian,
                    StressPositions& stress) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return false;
  if (!Cp437FromUtf8(line.substr(0, tab), english) || english.empty()) return false;
  return ReadMarkedRussian(line.substr(tab + 1), russian, stress) && !stress.empty();
}

bool ReadStressLine(std::string_view line, StressTable& table) {
  std::string english, russian;
  StressPositions stress;
  if (!ReadStressPair(line, english, russian, stress)) return false;
  table.Set(english, russian, std::move(stress));
  return true;
}

StressTable ReadStressText(std::string_view text) {
  StressTable table;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    // The result is dropped on purpose: the header and malformed lines are skipped, and a later
    // line for the same pair replaces the earlier.
    ReadStressLine(text.substr(0, end), table);
    // Without a final line end, end equals the size, so end + 1 must be capped.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return table;
}

}  // namespace zel::stress
