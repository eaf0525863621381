// The stress marks of a list's pairs, and the text of the file that keeps
// them beside the list. A pair is found by both its expressions, so that
// homographs (castle за́мок, lock замо́к) keep their own marks and a pair
// that changes in either expression no longer finds the old ones.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "stress/stress_marks.h"

namespace zel::stress {

class StressTable {
 public:
  // An empty `stress` removes the pair's marks.
  void Set(std::string_view english, std::string_view russian, StressPositions stress);
  // The marks of the pair, or nullptr when it has none.
  const StressPositions* Find(std::string_view english, std::string_view russian) const;
  StressPositions Of(std::string_view english, std::string_view russian) const {
    const StressPositions* found = Find(english, russian);
    return found ? *found : StressPositions{};
  }
  bool Empty() const { return pairs_.empty(); }
  int Count() const { return static_cast<int>(pairs_.size()); }

 private:
  static std::string Key(std::string_view english, std::string_view russian);
  std::unordered_map<std::string, StressPositions> pairs_;
};

// The file's first line, which tells it from any other text.
inline constexpr std::string_view kStressFileHeader = "zelvora stress marks 1";

// The marks file's text is its header line, then one line for each marked
// pair: the English expression (UTF-8 of its CP437 bytes), a tab, the
// Russian expression in UTF-8 with U+0301 after each stressed vowel.
class StressFileText {
 public:
  StressFileText();
  // Adds the pair's line when it has marks (once for a pair met again).
  void Add(std::string_view english, std::string_view russian, const StressPositions& stress);
  bool HasPairs() const { return lines_ > 0; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int lines_ = 0;
  StressTable written_;
};

// One line of the file: a pair and its marks.
struct MarkedPair {
  std::string english;
  std::string russian;  // letter codes
  StressPositions stress;
};

// Appends the line of one marked pair, as the file holds it.
void AppendStressLine(std::string& out, std::string_view english, std::string_view russian,
                      const StressPositions& stress);

// The pair and the marks of one line; false for the header or a line that
// is not a pair with marks.
bool ReadStressPair(std::string_view line, std::string& english, std::string& russian,
                    StressPositions& stress);
// Reads one line of the file into `table`; false (and nothing read) for
// the header or a line that is not a pair with marks.
bool ReadStressLine(std::string_view line, StressTable& table);
// Every line of a marks file's text.
StressTable ReadStressText(std::string_view text);

}  // namespace zel::stress
