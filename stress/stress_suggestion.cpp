// Each word's stress from the best source that knows it. A hyphenated word
// the dictionary lacks is taken part by part: particles after a word (кто-то,
// где-нибудь) and prepositions before one (по-русски, из-за) have no stress
// of their own, and a stressed part of one syllable needs no source.
#include "stress/stress_suggestion.h"

#include <algorithm>
#include <array>
#include <set>
#include <span>

namespace zel::stress {
namespace {

constexpr std::array<std::string_view, 7> kUnstressedAfter = {"то",   "либо", "нибудь", "ка",
                                                              "таки", "де",   "с"};
constexpr std::array<std::string_view, 5> kUnstressedBefore = {"по", "из", "во", "в", "кое"};

bool Listed(std::string_view part, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), part) != list.end();
}

// The vowels of codes [first, last), as positions.
std::vector<int> VowelPositions(std::string_view codes, size_t first, size_t last) {
  std::vector<int> vowels;
  for (size_t i = first; i < last; ++i) {
    if (IsVowelCode(codes[i])) vowels.push_back(static_cast<int>(i));
  }
  return vowels;
}

StressPositions AtVowels(const std::vector<int>& vowelPositions, const std::vector<int>& vowels) {
  StressPositions positions;
  for (int v : vowels) {
    if (v >= 0 && v < static_cast<int>(vowelPositions.size()))
      positions.push_back(vowelPositions[static_cast<size_t>(v)]);
  }
  return positions;
}

// One stretch of a word, [first, last), judged by the dictionary and then
// (unless `dictionaryOnly`) its ё, its one syllable or the engine; Marked
// never comes back.
WordStress Judge(std::string_view codes, size_t first, size_t last, const StressSources& sources,
                 const std::set<std::string>& english, bool dictionaryOnly = false) {
  WordStress judged;
  const std::vector<int> vowels = VowelPositions(codes, first, last);
  const std::string small = SmallForm(codes, first, last);
  int yo = -1;
  for (size_t v = 0; v < vowels.size(); ++v) {
    const char32_t c = RussianCharacter(codes[static_cast<size_t>(vowels[v])]);
    if (c == U'ё' || c == U'Ё') yo = static_cast<int>(v);
  }
  const DictionaryVerdict verdict =
      sources.dictionary ? VerdictOf(sources.dictionary(small)) : DictionaryVerdict{};
  if (verdict.kind == DictionaryVerdict::Kind::Marked) {
    // A ё that is the stress needs no mark, but in a hyphenated word, whose
    // marks are its only stress (всё́-таки).
    const bool yoAlone = yo >= 0 && verdict.vowels == std::vector<int>{yo} && !dictionaryOnly;
    judged.source = yoAlone ? StressSource::Yo : StressSource::Dictionary;
    std::vector<int> stressed = verdict.vowels;
    // Beside another stress of a word, ё is said in full without a mark.
    if (!dictionaryOnly && stressed.size() > 1) std::erase(stressed, yo);
    if (!yoAlone) judged.positions = AtVowels(vowels, stressed);
    return judged;
  }
  if (verdict.kind == DictionaryVerdict::Kind::Choose) {
    judged.source = StressSource::Choose;
    for (const DictionaryWay& way : verdict.choices) {
      judged.choices.push_back(AtVowels(vowels, way.vowels));
      const auto under = std::find_if(way.headwords.begin(), way.headwords.end(),
                                      [&](const std::string& h) { return english.contains(h); });
      judged.underEnglish.push_back(under == way.headwords.end() ? std::string() : *under);
    }
    return judged;
  }
  if (dictionaryOnly) return judged;
  if (yo >= 0) {
    judged.source = StressSource::Yo;  // ё is stressed unless the dictionary says otherwise
    return judged;
  }
  if (vowels.size() == 1) {
    judged.source = StressSource::Rule;
    judged.positions = {vowels.front()};
    return judged;
  }
  const auto engine =
      sources.engine ? sources.engine(small, static_cast<int>(vowels.size())) : std::nullopt;
  if (engine && !engine->empty()) {
    judged.source = StressSource::Engine;
    judged.positions = AtVowels(vowels, *engine);
  }
  return judged;
}

// A hyphenated word the dictionary does not know, part by part.
WordStress JudgeParts(std::string_view codes, const RussianWord& word, const StressSources& sources,
                      const std::set<std::string>& english) {
  struct Part {
    size_t first, last;
    bool stressed;
  };
  std::vector<Part> parts;
  for (size_t first = word.first; first < word.last;) {
    size_t last = first;
    while (last < word.last && codes[last] != '-') ++last;
    const std::string small = SmallForm(codes, first, last);
    const bool unstressed =
        parts.empty() ? Listed(small, kUnstressedBefore) : Listed(small, kUnstressedAfter);
    parts.push_back({first, last, !unstressed});
    first = last + 1;
  }
  if (std::none_of(parts.begin(), parts.end(), [](const Part& p) { return p.stressed; }))
    parts.back().stressed = true;
  WordStress whole;
  whole.word = word;
  whole.source = StressSource::Rule;
  StressPositions fixed;
  for (const Part& part : parts) {
    if (!part.stressed || VowelPositions(codes, part.first, part.last).empty()) continue;
    const WordStress judged = Judge(codes, part.first, part.last, sources, english);
    switch (judged.source) {
      case StressSource::Unknown:
        whole.source = StressSource::Unknown;
        whole.positions.clear();
        return whole;
      case StressSource::Choose:
        if (whole.source != StressSource::Choose) {
          whole.source = StressSource::Choose;
          whole.choices = judged.choices;
          whole.underEnglish = judged.underEnglish;
        }
        break;
      case StressSource::Yo:
        fixed.push_back(VowelPositions(codes, part.first, part.last).front());
        for (int p : VowelPositions(codes, part.first, part.last)) {
          const char32_t c = RussianCharacter(codes[static_cast<size_t>(p)]);
          if (c == U'ё' || c == U'Ё') fixed.back() = p;
        }
        break;
      default:
        // The word is as sure as its least sure part: the engine's guess,
        // then the dictionary, then the rule.
        if (judged.source == StressSource::Engine ||
            (judged.source == StressSource::Dictionary && whole.source == StressSource::Rule)) {
          if (whole.source != StressSource::Choose) whole.source = judged.source;
        }
        fixed.insert(fixed.end(), judged.positions.begin(), judged.positions.end());
        break;
    }
  }
  std::sort(fixed.begin(), fixed.end());
  if (whole.source == StressSource::Choose) {
    for (StressPositions& choice : whole.choices) {
      choice.insert(choice.end(), fixed.begin(), fixed.end());
      std::sort(choice.begin(), choice.end());
    }
  } else {
    whole.positions = fixed;
  }
  return whole;
}

}  // namespace

std::string SmallForm(std::string_view codes, size_t first, size_t last) {
  return SmallLetters(MarkedRussian(codes.substr(first, last - first), {}));
}

std::set<std::string> EnglishHeadwords(std::string_view english) {
  std::set<std::string> found;
  std::string piece, word;
  auto endWord = [&] {
    if (word.size() >= 3 && word != "the") found.insert(word);
    word.clear();
  };
  auto endPiece = [&] {
    endWord();
    while (!piece.empty() && piece.back() == ' ') piece.pop_back();
    size_t start = piece.find_first_not_of(' ');
    if (start == std::string::npos) start = piece.size();
    std::string_view trimmed = std::string_view(piece).substr(start);
    for (std::string_view lead : {"to ", "a ", "an ", "the "}) {
      if (trimmed.starts_with(lead)) trimmed.remove_prefix(lead.size());
    }
    if (!trimmed.empty()) found.insert(std::string(trimmed));
    piece.clear();
  };
  for (char c : english) {
    const char small = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    if (small == ';' || small == ',' || small == '/' || small == '(' || small == ')') {
      endPiece();
      continue;
    }
    piece.push_back(small);
    if ((small >= 'a' && small <= 'z') || small == '\'') {
      word.push_back(small);
    } else {
      endWord();
    }
  }
  endPiece();
  return found;
}

std::vector<WordStress> SuggestStress(std::string_view codes, const StressPositions& marks,
                                      std::string_view english, const StressSources& sources) {
  const std::set<std::string> headwords = EnglishHeadwords(english);
  std::vector<WordStress> words;
  for (const RussianWord& word : RussianWords(codes)) {
    if (VowelPositions(codes, word.first, word.last).size() < 2) continue;
    const bool marked = std::any_of(marks.begin(), marks.end(), [&](int p) {
      return p >= static_cast<int>(word.first) && p < static_cast<int>(word.last);
    });
    WordStress stress;
    if (marked) {
      stress.source = StressSource::Marked;
    } else {
      stress = Judge(codes, word.first, word.last, sources, headwords, word.hyphenated);
      if (stress.source == StressSource::Unknown && word.hyphenated) {
        stress = JudgeParts(codes, word, sources, headwords);
      }
    }
    stress.word = word;
    words.push_back(std::move(stress));
  }
  return words;
}

StressPositions WithSuggestions(const StressPositions& marks,
                                const std::vector<WordStress>& words) {
  StressPositions all = marks;
  for (const WordStress& word : words) {
    if (word.source == StressSource::Dictionary || word.source == StressSource::Engine ||
        word.source == StressSource::Rule || word.source == StressSource::Chosen) {
      all.insert(all.end(), word.positions.begin(), word.positions.end());
    }
  }
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

}  // namespace zel::stress
