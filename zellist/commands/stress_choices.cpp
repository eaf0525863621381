// Choices at the terminal and in a file.
#include "zellist/commands/stress_choices.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <istream>
#include <ostream>

#include "screen/cp437.h"
#include "zellist/commands/command_files.h"

namespace zel::zellist {
namespace {

using stress::StressPositions;
using stress::StressSource;
using stress::WordStress;

// The most a file of choices may hold: a line for each pair of a long list.
constexpr size_t kMostChoicesBytes = 64u << 20;

// Codes [first, last) as UTF-8, with those of `marks` that fall in them.
std::string StretchWithMarks(std::string_view codes, size_t first, size_t last,
                             const StressPositions& marks) {
  StressPositions inside;
  for (int p : marks) {
    if (p >= static_cast<int>(first) && p < static_cast<int>(last))
      inside.push_back(p - static_cast<int>(first));
  }
  return stress::MarkedRussian(codes.substr(first, last - first), inside);
}

// The expression with each word to choose as {way|way}, the rest with the
// marks it gets.
std::string ChoiceText(const PairStress& pair) {
  const std::string& codes = pair.pair->russian;
  const StressPositions marks = MarksOf(pair);
  std::string text;
  size_t at = 0;
  for (const WordStress& word : pair.words) {
    if (word.source != StressSource::Choose) continue;
    text += StretchWithMarks(codes, at, word.word.first, marks);
    text += "{";
    for (size_t k = 0; k < word.choices.size(); ++k) {
      text += (k ? "|" : "") + WordWithMarks(codes, word.word, word.choices[k]);
    }
    text += "}";
    at = word.word.last;
  }
  return text + StretchWithMarks(codes, at, codes.size(), marks);
}

// The ways of the pair's words to choose that stand under its English.
std::string Hints(const PairStress& pair) {
  std::string hints;
  for (const WordStress& word : pair.words) {
    if (word.source != StressSource::Choose) continue;
    for (size_t k = 0; k < word.choices.size(); ++k) {
      if (word.underEnglish[k].empty()) continue;
      hints += (hints.empty() ? "" : ", ") +
               WordWithMarks(pair.pair->russian, word.word, word.choices[k]) + " (" +
               word.underEnglish[k] + ")";
    }
  }
  return hints;
}

}  // namespace

StressPositions MarksOf(const PairStress& pair) {
  return pair.chosen ? *pair.chosen : stress::WithSuggestions(pair.marks, pair.words);
}

bool LeftToChoose(const PairStress& pair) {
  return !pair.chosen && std::any_of(pair.words.begin(), pair.words.end(), [](const WordStress& w) {
    return w.source == StressSource::Choose;
  });
}

std::string WordWithMarks(std::string_view codes, const stress::RussianWord& word,
                          const StressPositions& marks) {
  return StretchWithMarks(codes, word.first, word.last, marks);
}

void TakeChoices(const std::string& path, std::vector<PairStress>& pairs, std::istream& in,
                 std::ostream& err) {
  if (access(path.c_str(), F_OK) != 0 && errno == ENOENT) return;  // none made yet
  InputFile file(path, in, err);
  std::string text;
  char buffer[1 << 14];
  while (const size_t got = file.Fill(buffer, sizeof buffer)) {
    text.append(buffer, got);
    if (text.size() > kMostChoicesBytes) StopWith(err, "cannot read " + path + ": it is too long");
  }
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const size_t second = line.find('\t', tab + 1);
    const std::string_view russian = line.substr(
        tab + 1, second == std::string_view::npos ? std::string_view::npos : second - tab - 1);
    if (russian.find_first_of("{}|") != std::string_view::npos) continue;  // not chosen yet
    std::string english, codes;
    StressPositions marks;
    if (!Cp437FromUtf8(line.substr(0, tab), english) ||
        !stress::ReadMarkedRussian(russian, codes, marks)) {
      continue;
    }
    for (PairStress& pair : pairs) {
      if (pair.pair->english == english && pair.pair->russian == codes) pair.chosen = marks;
    }
  }
}

void AskChoices(std::vector<PairStress>& pairs, std::istream& in, std::ostream& out) {
  for (PairStress& pair : pairs) {
    for (WordStress& word : pair.words) {
      if (word.source != StressSource::Choose) continue;
      out << Cp437ToUtf8(pair.pair->english) << ": "
          << stress::MarkedRussian(pair.pair->russian, {}) << "\n";
      for (size_t k = 0; k < word.choices.size(); ++k) {
        out << "  " << k + 1 << " "
            << WordWithMarks(pair.pair->russian, word.word, word.choices[k]);
        if (!word.underEnglish[k].empty()) out << "  (under \"" << word.underEnglish[k] << "\")";
        out << "\n";
      }
      out << "Which one (1-" << word.choices.size() << ", Enter leaves it)? " << std::flush;
      std::string answer;
      if (!std::getline(in, answer)) return;
      const size_t k = answer.size() == 1 && answer[0] >= '1' && answer[0] <= '9'
                           ? static_cast<size_t>(answer[0] - '1')
                           : word.choices.size();
      if (k < word.choices.size()) {
        word.source = StressSource::Chosen;
        word.positions = word.choices[k];
      }
    }
  }
}

std::string WriteChoices(const std::string& path, const std::vector<PairStress>& pairs,
                         std::ostream& err) {
  std::string text;
  int open = 0;
  for (const PairStress& pair : pairs) {
    if (!LeftToChoose(pair)) continue;
    ++open;
    text += Cp437ToUtf8(pair.pair->english) + "\t" + ChoiceText(pair);
    const std::string hints = Hints(pair);
    if (!hints.empty()) text += "\t# " + hints;
    text += "\n";
  }
  if (open == 0) {
    if (unlink(path.c_str()) == 0) return "nothing left to choose: " + path + " removed";
    return "nothing left to choose";
  }
  TextReplacement file(path, err);
  file.Write(
      "# zellist stress: the words in braces are marked two ways by the dictionary.\n"
      "# Keep the one you mean (or write the expression marked as you want it),\n"
      "# then run zellist stress --write --choices with this file again.\n" +
      text);
  file.Commit();
  return std::to_string(open) + (open == 1 ? " pair" : " pairs") + " to choose in " + path;
}

}  // namespace zel::zellist
