// Reading stress notations out of text, and writing marks as U+0301.
#include "stress/stress_marks.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "letters/letter_codes.h"
#include "screen/cp437.h"
#include "screen/utf8.h"

namespace zel::stress {
namespace {

bool IsApostrophe(char32_t c) { return c == U'\'' || c == 0x2019; }

// The text being read, with a flag for each character that is a stressed
// vowel; characters are removed from both together.
struct MarkedText {
  // A reference, so erasing signs edits the caller's string. `stressed` must keep the same length,
  // index for index.
  std::u32string& text;
  std::vector<bool> stressed;

  void Erase(size_t i) {
    text.erase(i, 1);
    stressed.erase(stressed.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // The letters around `i` that make its word: [first, last).
  std::pair<size_t, size_t> WordAround(size_t i) const {
    size_t first = i, last = i;
    while (first > 0 && IsCyrillicLetter(text[first - 1])) --first;
    while (last < text.size() && IsCyrillicLetter(text[last])) ++last;
    return {first, last};
  }
  bool WordHasMark(size_t first, size_t last) const {
    return std::any_of(stressed.begin() + static_cast<std::ptrdiff_t>(first),
                       stressed.begin() + static_cast<std::ptrdiff_t>(last),
                       [](bool b) { return b; });
  }
};

// In one pass: marks are in most fields of a marked deck.
void ReadAcutes(MarkedText& m) {
  size_t kept = 0;
  for (size_t i = 0; i < m.text.size(); ++i) {
    // A second acute on one vowel is no mark: it stays, to be removed and
    // counted with the others that mark nothing.
    if (m.text[i] == kCombiningAcute && kept > 0 && IsRussianVowel(m.text[kept - 1]) &&
        !m.stressed[kept - 1]) {
      m.stressed[kept - 1] = true;
      continue;
    }
    m.text[kept] = m.text[i];
    m.stressed[kept] = m.stressed[i];
    ++kept;
  }
  m.text.resize(kept);
  m.stressed.resize(kept);
}

// Apostrophes after vowels, when every apostrophe of the text is one. A
// word may have more than one (тре'хэта'жный).
void ReadApostrophes(MarkedText& m) {
  std::vector<size_t> at;
  for (size_t i = 0; i < m.text.size(); ++i) {
    if (!IsApostrophe(m.text[i])) continue;
    if (i == 0 || !IsRussianVowel(m.text[i - 1])) return;
    // "О'Коннор": a capital vowel that starts a word, then a capital, is a
    // name's; "Э'то" and "Я'блоко" are stressed.
    if (IsCyrillicCapital(m.text[i - 1]) && (i == 1 || !IsCyrillicLetter(m.text[i - 2])) &&
        i + 1 < m.text.size() && IsCyrillicCapital(m.text[i + 1])) {
      return;
    }
    const auto [first, last] = m.WordAround(i - 1);
    if (m.WordHasMark(first, last)) return;
    at.push_back(i);
  }
  for (auto i = at.rbegin(); i != at.rend(); ++i) {
    m.stressed[*i - 1] = true;
    m.Erase(*i);
  }
}

// Pluses before vowels, when every plus of the text is one; as with
// apostrophes, a word may have more than one.
void ReadPluses(MarkedText& m) {
  std::vector<size_t> at;
  for (size_t i = 0; i < m.text.size(); ++i) {
    if (m.text[i] != U'+') continue;
    if (i + 1 >= m.text.size() || !IsRussianVowel(m.text[i + 1])) return;
    size_t last = i + 1;
    while (last < m.text.size() && IsCyrillicLetter(m.text[last])) ++last;
    size_t first = i;
    while (first > 0 && IsCyrillicLetter(m.text[first - 1])) --first;
    if (m.WordHasMark(first, i) || m.WordHasMark(i + 1, last)) return;
    at.push_back(i);
  }
  for (auto i = at.rbegin(); i != at.rend(); ++i) {
    m.stressed[*i + 1] = true;
    m.Erase(*i);
  }
}

void ReadCapitals(MarkedText& m) {
  for (size_t first = 0; first < m.text.size();) {
    if (!IsCyrillicLetter(m.text[first])) {
      ++first;
      continue;
    }
    const size_t last = m.WordAround(first).second;
    size_t capital = last;
    int capitals = 0;
    for (size_t i = first; i < last; ++i) {
      if (IsCyrillicCapital(m.text[i])) {
        ++capitals;
        capital = i;
      }
    }
    if (last - first >= 2 && capitals == 1 && IsRussianVowel(m.text[capital]) && capital > first &&
        !m.WordHasMark(first, last)) {
      m.text[capital] = SmallCyrillic(m.text[capital]);
      m.stressed[capital] = true;
    }
    first = last;
  }
}

}  // namespace

bool IsRussianVowel(char32_t c) {
  // Looked up for every letter of every marked field.
  static const auto kVowelAt = [] {
    std::array<bool, 0x60> vowel{};  // U+0400 to U+045F
    for (char32_t v : std::u32string_view(U"аеёиоуыэюяАЕЁИОУЫЭЮЯ")) vowel[v - 0x400] = true;
    return vowel;
  }();
  return c >= 0x400 && c < 0x460 && kVowelAt[c - 0x400];
}

char32_t RussianCharacter(char code) {
  const auto byte = static_cast<LetterCode>(code);
  // The look-alike answer comes first, so a byte that has one counts as Cyrillic in the vowel
  // tests and word limits here; zero means it has none.
  const char32_t lookAlike = CyrillicForLookAlike(byte);
  return lookAlike != 0 ? lookAlike : UnicodeForGlyphCode(byte);
}

bool IsVowelCode(char code) {
  static const auto kVowelCode = [] {
    std::array<bool, 256> vowel{};
    for (int b = 0; b < 256; ++b)
      vowel[static_cast<size_t>(b)] = IsRussianVowel(RussianCharacter(static_cast<char>(b)));
    return vowel;
  }();
  return kVowelCode[static_cast<uint8_t>(code)];
}

namespace {

bool NotationSign(char32_t c, Notations notations) {
  return (notations.apostrophe && IsApostrophe(c)) || (notations.plus && c == U'+') ||
         (notations.capital && IsCyrillicCapital(c) && IsRussianVowel(c));
}

}  // namespace

// A quick test that may say yes too often: "О'Коннор" passes with the apostrophe notation on,
// though ReadStressMarks then finds no stress in it.
bool MayHoldStressMarks(std::u32string_view text, Notations notations) {
  return std::any_of(text.begin(), text.end(), [notations](char32_t c) {
    return c == kCombiningAcute || NotationSign(c, notations);
  });
}

bool MayHoldStressMarksInCodes(std::string_view codes, Notations notations) {
  // Runs on every plain line of an import: without a notation asked for
  // there is nothing to look for, and with one a byte's answer is looked up.
  if (!notations.apostrophe && !notations.plus && !notations.capital) return false;
  struct Signs {
    std::array<bool, 256> is{};
  };
  static const auto signsOf = [](Notations asked) {
    Signs signs;
    for (int b = 0; b < 256; ++b)
      signs.is[b] = NotationSign(RussianCharacter(static_cast<char>(b)), asked);
    return signs;
  };
  static const Signs kSigns[8] = {signsOf({false, false, false}), signsOf({true, false, false}),
                                  signsOf({false, true, false}),  signsOf({true, true, false}),
                                  signsOf({false, false, true}),  signsOf({true, false, true}),
                                  signsOf({false, true, true}),   signsOf({true, true, true})};
  const Signs& signs = kSigns[(notations.apostrophe ? 1 : 0) | (notations.plus ? 2 : 0) |
                              (notations.capital ? 4 : 0)];
  return std::any_of(codes.begin(), codes.end(),
                     [&signs](char code) { return signs.is[static_cast<uint8_t>(code)]; });
}

// Acutes are read whatever `notations` says, and first, because the later readers look for words
// already marked. Vowels are numbered from 0 once the signs are gone: "замо'к" gives stressed {1}
// and vowelCount 2.
VowelMarks ReadStressMarks(std::u32string& text, Notations notations) {
  MarkedText m{text, std::vector<bool>(text.size(), false)};
  ReadAcutes(m);
  if (notations.apostrophe) ReadApostrophes(m);
  if (notations.plus) ReadPluses(m);
  if (notations.capital) ReadCapitals(m);
  VowelMarks marks;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsRussianVowel(text[i])) continue;
    if (m.stressed[i]) marks.stressed.push_back(marks.vowelCount);
    ++marks.vowelCount;
  }
  return marks;
}

// Turns vowel numbers into indices of codes: for "замок" the vowels stand at 1 and 3, so stressed
// {1} gives {3}. The numbers must ascend, since `next` only moves forward.
StressPositions PositionsOfMarks(std::string_view codes, const VowelMarks& marks) {
  StressPositions positions;
  if (marks.stressed.empty()) return positions;
  int vowel = 0;
  size_t next = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (!IsVowelCode(codes[i])) continue;
    if (next < marks.stressed.size() && marks.stressed[next] == vowel) {
      positions.push_back(static_cast<int>(i));
      ++next;
    }
    ++vowel;
  }
  // A different vowel count means the codes are not the text the marks were read from, so none of
  // the positions can be relied on.
  if (vowel != marks.vowelCount) positions.clear();
  return positions;
}

void AppendMarkedRussian(std::string& out, std::string_view codes, const StressPositions& stress) {
  // The UTF-8 of each byte, looked up: every marked pair of a list is
  // written through here.
  struct Utf8Of {
    char bytes[4];
    uint8_t length;
  };
  static const auto kUtf8 = [] {
    std::array<Utf8Of, 256> table{};
    for (int b = 0; b < 256; ++b) {
      std::string one;
      AppendUtf8(one, RussianCharacter(static_cast<char>(b)));
      table[static_cast<size_t>(b)].length =
          static_cast<uint8_t>(one.copy(table[static_cast<size_t>(b)].bytes, 4));
    }
    return table;
  }();
  // Written in place into room for the longest outcome, then cut to size.
  const size_t start = out.size();
  out.resize(start + 3 * codes.size() + 2 * stress.size());
  char* at = out.data() + start;
  size_t next = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const Utf8Of& utf8 = kUtf8[static_cast<uint8_t>(codes[i])];
    for (uint8_t k = 0; k < utf8.length; ++k) *at++ = utf8.bytes[k];
    if (next < stress.size() && stress[next] == static_cast<int>(i)) {
      *at++ = '\xCC';  // U+0301
      *at++ = '\x81';
      ++next;
    }
  }
  out.resize(static_cast<size_t>(at - out.data()));
}

std::string MarkedRussian(std::string_view codes, const StressPositions& stress) {
  std::string out;
  AppendMarkedRussian(out, codes, stress);
  return out;
}

bool ReadMarkedRussian(std::string_view utf8, std::string& codes, StressPositions& stress) {
  codes.clear();
  stress.clear();
  for (size_t i = 0; i < utf8.size();) {
    char32_t c = 0;
    if (!NextUtf8Character(utf8, i, c)) return false;
    if (c == kCombiningAcute) {
      if (codes.empty() || !IsVowelCode(codes.back())) return false;
      const int at = static_cast<int>(codes.size()) - 1;
      if (stress.empty() || stress.back() != at) stress.push_back(at);
    } else if (IsCyrillicLetter(c)) {
      const auto code = CodeForCyrillic(c);
      if (!code) return false;
      codes.push_back(static_cast<char>(*code));
    } else if (c == U'«' || c == U'»') {
      codes.push_back(static_cast<char>(c == U'«' ? 174 : 175));
    } else if (c >= 32 && c < 127) {
      codes.push_back(static_cast<char>(c));
    } else {
      return false;
    }
  }
  return true;
}

std::vector<RussianWord> RussianWords(std::string_view codes) {
  std::vector<RussianWord> words;
  auto letter = [&](size_t i) {
    return i < codes.size() && IsCyrillicLetter(RussianCharacter(codes[i]));
  };
  for (size_t i = 0; i < codes.size();) {
    if (!letter(i)) {
      ++i;
      continue;
    }
    RussianWord word{i, i, false};
    while (letter(word.last) || (codes[word.last] == '-' && word.last > word.first &&
                                 letter(word.last - 1) && letter(word.last + 1))) {
      word.hyphenated = word.hyphenated || codes[word.last] == '-';
      ++word.last;
    }
    words.push_back(word);
    i = word.last;
  }
  return words;
}

StressPositions SpokenStress(std::string_view codes, const StressPositions& marks) {
  StressPositions spoken;
  for (const RussianWord& word : RussianWords(codes)) {
    bool marked = false;
    for (int p : marks) {
      if (p >= static_cast<int>(word.first) && p < static_cast<int>(word.last)) {
        spoken.push_back(p);
        marked = true;
      }
    }
    if (marked || word.hyphenated) continue;
    for (size_t i = word.first; i < word.last; ++i) {
      const char32_t c = RussianCharacter(codes[i]);
      if (c == U'ё' || c == U'Ё') {
        spoken.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  return spoken;
}

}  // namespace zel::stress
