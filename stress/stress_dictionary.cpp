// Reading the capital-vowel notation word by word, line by line.
#include "stress/stress_dictionary.h"

#include <algorithm>

#include "screen/utf8.h"
#include "stress/stress_marks.h"

namespace zel::stress {
namespace {

constexpr int kMisprintAgainst = 5;

std::string Utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

// The ways of one word as the notation gives them; false when it marks
// nothing. In each part of a hyphenated word, a capital first letter
// followed by another capital is the capital of a name (ЛОндон); a lone
// capital first vowel may be either (Имя, Англия): unsure.
bool WayOfWord(std::u32string_view word, std::vector<int>& vowels, bool& sure) {
  vowels.clear();
  sure = true;
  size_t letters = 0, capitals = 0;
  for (char32_t c : word) {
    if (c == U'-') continue;
    ++letters;
    capitals += IsCyrillicCapital(c) ? 1 : 0;
  }
  if (letters >= 2 && capitals == letters) return false;  // an abbreviation: СШ, ООН
  int vowel = 0;
  std::vector<int> yo;
  for (size_t first = 0; first < word.size();) {
    size_t last = word.find(U'-', first);
    if (last == std::u32string_view::npos) last = word.size();
    int partCapitals = 0;
    for (size_t i = first; i < last; ++i) partCapitals += IsCyrillicCapital(word[i]) ? 1 : 0;
    for (size_t i = first; i < last; ++i) {
      const char32_t c = word[i];
      if (!IsRussianVowel(c)) continue;
      if (IsCyrillicCapital(c) && !(i == first && partCapitals > 1)) {
        vowels.push_back(vowel);
        if (i == first && partCapitals == 1) sure = false;
      }
      if (c == U'ё') yo.push_back(vowel);
      ++vowel;
    }
    first = last + 1;
  }
  // A small ё in a word without a capital vowel is its stress.
  if (vowels.empty() && capitals == 0) vowels = yo;
  return !vowels.empty();
}

}  // namespace

std::string SmallLetters(std::string_view utf8) {
  std::string out;
  for (size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    if (!NextUtf8Character(utf8, at, c)) {
      out.push_back(utf8[at++]);
      continue;
    }
    AppendUtf8(out, SmallCyrillic(c));
  }
  return out;
}

std::string FoldedYo(std::string_view small) {
  std::string out(small);
  for (size_t at = out.find("ё"); at != std::string::npos; at = out.find("ё", at)) {
    out.replace(at, std::string_view("ё").size(), "е");
  }
  return out;
}

void StressDictionary::Read(std::string_view text) {
  std::string headword;
  std::u32string word;
  bool lineStart = true, headwordLine = false;
  auto endWord = [&] {
    while (!word.empty() && word.back() == U'-') word.pop_back();
    if (!word.empty() && !headwordLine) Word(word, headword);
    word.clear();
  };
  for (size_t at = 0; at < text.size();) {
    char32_t c = 0;
    if (!NextUtf8Character(text, at, c)) {
      ++at;
      endWord();
      continue;
    }
    if (lineStart) {
      headwordLine = c != U' ' && c != U'\t' && c != U'\n';
      if (headwordLine) headword.clear();
      lineStart = false;
    }
    if (c == U'\n') {
      endWord();
      lineStart = true;
      continue;
    }
    if (headwordLine) {
      if (c < 0x80) headword.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      continue;
    }
    if (IsCyrillicLetter(c)) {
      word.push_back(c);
    } else if (c == U'-' && !word.empty() && word.back() != U'-') {
      word.push_back(c);
    } else {
      endWord();
    }
  }
  endWord();
}

void StressDictionary::Word(std::u32string_view word, const std::string& headword) {
  std::u32string small;
  for (char32_t c : word) small.push_back(SmallCyrillic(c));
  const std::string form = Utf8(small);
  const std::string folded = FoldedYo(form);
  if (!wanted_.contains(folded)) return;
  std::vector<int> vowels;
  bool sure = false;
  if (!WayOfWord(word, vowels, sure)) return;
  std::vector<DictionaryWay>& ways = forms_[form];
  if (ways.empty()) byFolded_[folded].push_back(form);
  auto way = std::find_if(ways.begin(), ways.end(),
                          [&](const DictionaryWay& w) { return w.vowels == vowels; });
  if (way == ways.end()) {
    ways.push_back({vowels, 0, false, {}});
    way = ways.end() - 1;
  }
  ++way->count;
  way->sure = way->sure || sure;
  std::string head = headword;
  while (!head.empty() && head.back() == ' ') head.pop_back();
  if (headwords_.contains(head) &&
      std::find(way->headwords.begin(), way->headwords.end(), head) == way->headwords.end()) {
    way->headwords.push_back(head);
  }
}

std::vector<DictionaryWay> StressDictionary::WaysOf(std::string_view small) const {
  const std::string form(small);
  if (const auto own = forms_.find(form); own != forms_.end()) return own->second;
  const std::string folded = FoldedYo(form);
  if (folded != form) return {};
  std::vector<DictionaryWay> ways;
  if (const auto others = byFolded_.find(folded); others != byFolded_.end()) {
    for (const std::string& other : others->second) {
      for (const DictionaryWay& way : forms_.at(other)) {
        auto same = std::find_if(ways.begin(), ways.end(),
                                 [&](const DictionaryWay& w) { return w.vowels == way.vowels; });
        if (same == ways.end()) {
          ways.push_back(way);
        } else {
          same->count += way.count;
          same->sure = same->sure || way.sure;
        }
      }
    }
  }
  return ways;
}

DictionaryVerdict VerdictOf(std::vector<DictionaryWay> ways) {
  DictionaryVerdict verdict;
  const bool anySure =
      std::any_of(ways.begin(), ways.end(), [](const DictionaryWay& w) { return w.sure; });
  if (anySure) std::erase_if(ways, [](const DictionaryWay& w) { return !w.sure; });
  int most = 0;
  for (const DictionaryWay& way : ways) most = std::max(most, way.count);
  if (most >= kMisprintAgainst) {
    std::erase_if(ways, [](const DictionaryWay& w) { return w.count == 1; });
  }
  std::stable_sort(ways.begin(), ways.end(), [](const DictionaryWay& a, const DictionaryWay& b) {
    return a.count > b.count;
  });
  if (ways.size() == 1) {
    verdict.kind = DictionaryVerdict::Kind::Marked;
    verdict.vowels = ways.front().vowels;
  } else if (ways.size() > 1) {
    verdict.kind = DictionaryVerdict::Kind::Choose;
    verdict.choices = std::move(ways);
  }
  return verdict;
}

}  // namespace zel::stress
