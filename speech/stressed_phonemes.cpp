// Phonemes in espeak-ng's mnemonics: a phoneme is a letter with the signs
// that follow it (";" soft, "#" a variant, ":" long); "'" and "," stand
// before a stressed vowel; "@-" is the short vowel the engine puts into a
// cluster, which no letter of the text stands for.
#include "speech/stressed_phonemes.h"

#include <algorithm>
#include <vector>

namespace zel::speech {
namespace {

struct Token {
  std::string text;
  bool vowel = false;
  bool stress = false;
};

std::vector<Token> Tokens(std::string_view phonemes) {
  static constexpr std::string_view kVowels = "aAoO8uUyYiIeEV@0&";
  std::vector<Token> tokens;
  for (size_t i = 0; i < phonemes.size();) {
    const char c = phonemes[i];
    Token token{std::string(1, c)};
    ++i;
    if (c == '\'' || c == ',') {
      token.stress = true;
    } else if (c != ' ' && c != '_') {
      while (i < phonemes.size() && (phonemes[i] == ';' || phonemes[i] == '#' ||
                                     phonemes[i] == ':' || (c == '@' && phonemes[i] == '-'))) {
        token.text += phonemes[i++];
      }
      token.vowel = kVowels.find(c) != std::string_view::npos && token.text != "@-";
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

char32_t Small(char32_t c) {
  if (c >= U'А' && c <= U'Я') return c + 0x20;
  if (c == U'Ё') return U'ё';
  return c;
}

// The sound of a vowel letter under the stress.
const char* StressedSound(char32_t letter) {
  switch (letter) {
    case U'а':
    case U'я':
      return "a";
    case U'о':
      return "o";
    case U'ё':
      return "8";
    case U'у':
    case U'ю':
      return "u";
    case U'ы':
      return "y";
    case U'и':
      return "i";
    case U'э':
      return "E";
    default:
      return "e";
  }
}

// The sound of a vowel letter without the stress; `pretonic` for the
// syllable just before the stressed one. Ё keeps its own vowel: a word
// stressed elsewhere says it in full, as a secondary stress (трёхэта́жный).
const char* ReducedSound(char32_t letter, bool pretonic) {
  switch (letter) {
    case U'ё':
      return "8";
    case U'а':
    case U'о':
      return "V";
    case U'у':
    case U'ю':
      return "u";
    case U'ы':
      return "y";
    default:
      return pretonic ? "i" : "I";
  }
}

struct Word {
  int firstVowel;  // indices into the expression's vowels
  int lastVowel;
  std::vector<int> stressed;
};

}  // namespace

std::optional<std::vector<int>> EngineStressedVowels(std::string_view enginePhonemes, int vowels) {
  std::vector<int> stressed;
  int vowel = 0;
  bool primary = false;
  for (const Token& token : Tokens(enginePhonemes)) {
    if (token.stress) primary = token.text == "'";
    if (!token.vowel) continue;
    if (primary) stressed.push_back(vowel);
    primary = false;
    ++vowel;
  }
  if (vowel != vowels) return std::nullopt;
  return stressed;
}

std::optional<StressedPhonemes> MoveStress(std::string_view enginePhonemes, std::string_view codes,
                                           const stress::StressPositions& stressed) {
  // The vowel letters of the expression and the words they stand in.
  std::vector<char32_t> letters;
  std::vector<Word> words;
  for (const stress::RussianWord& span : stress::RussianWords(codes)) {
    Word word{-1, -1, {}};
    for (size_t i = span.first; i < span.last; ++i) {
      const char32_t c = stress::RussianCharacter(codes[i]);
      if (!stress::IsRussianVowel(c)) continue;
      const int vowel = static_cast<int>(letters.size());
      if (word.firstVowel < 0) word.firstVowel = vowel;
      word.lastVowel = vowel;
      if (std::find(stressed.begin(), stressed.end(), static_cast<int>(i)) != stressed.end())
        word.stressed.push_back(vowel);
      letters.push_back(Small(c));
    }
    words.push_back(std::move(word));
  }

  std::vector<Token> tokens = Tokens(enginePhonemes);
  std::vector<size_t> vowelAt;                  // the token of each vowel
  std::vector<int> vowelOf(tokens.size(), -1);  // the vowel a token is or marks
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (!tokens[t].vowel) continue;
    vowelOf[t] = static_cast<int>(vowelAt.size());
    vowelAt.push_back(t);
  }
  if (vowelAt.size() != letters.size()) return std::nullopt;
  std::vector<bool> engineStressed(letters.size(), false);
  for (size_t t = 0; t < tokens.size(); ++t) {
    if (!tokens[t].stress) continue;
    size_t v = t + 1;
    while (v < tokens.size() && !tokens[v].vowel) ++v;
    if (v == tokens.size()) continue;
    vowelOf[t] = vowelOf[v];
    if (tokens[t].text == "'") engineStressed[static_cast<size_t>(vowelOf[v])] = true;
  }

  // Per vowel: whether its word is stressed anew, and whether it is stressed.
  std::vector<bool> moved(letters.size(), false), now(letters.size(), false);
  StressedPhonemes result;
  for (const Word& word : words) {
    if (word.stressed.empty() || word.firstVowel < 0) continue;
    bool same = true;
    for (int v = word.firstVowel; v <= word.lastVowel; ++v) {
      const bool marked =
          std::find(word.stressed.begin(), word.stressed.end(), v) != word.stressed.end();
      now[static_cast<size_t>(v)] = marked;
      same = same && marked == engineStressed[static_cast<size_t>(v)];
    }
    if (same) continue;
    result.changed = true;
    for (int v = word.firstVowel; v <= word.lastVowel; ++v) {
      const auto u = static_cast<size_t>(v);
      moved[u] = true;
      Token& token = tokens[vowelAt[u]];
      if (now[u] && !engineStressed[u]) token.text = StressedSound(letters[u]);
      if (!now[u] && (engineStressed[u] || letters[u] == U'ё')) {
        token.text = ReducedSound(letters[u], v < word.lastVowel && now[u + 1]);
      }
    }
  }
  if (!result.changed) {
    result.phonemes = enginePhonemes;
    return result;
  }
  for (size_t t = 0; t < tokens.size(); ++t) {
    const int v = vowelOf[t];
    const bool anew = v >= 0 && moved[static_cast<size_t>(v)];
    if (tokens[t].stress && anew) continue;  // the word's marks are placed again
    if (tokens[t].vowel && anew) {
      if (now[static_cast<size_t>(v)]) {
        result.phonemes += '\'';
      } else if (letters[static_cast<size_t>(v)] == U'ё') {
        result.phonemes += ',';
      }
    }
    result.phonemes += tokens[t].text;
  }
  return result;
}

}  // namespace zel::speech
