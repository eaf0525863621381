// Text or phonemes for the engine. Phonemes are given clause by clause, each
// in [[ ]] with the signs that end it between them as text, so that the
// engine pauses and lets the voice fall where it would in the text.
#include "speech/utterance.h"

#include <vector>

#include "screen/utf8.h"
#include "speech/stressed_phonemes.h"

namespace zel::speech {
namespace {

bool IsWordCharacter(char32_t c) {
  return (c >= 0x400 && c < 0x460) || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z');
}

// The signs and blanks of a clause before its first word and after its
// last, as text; brackets left out, since they would open or close phonemes.
std::string Signs(std::string_view codes) {
  std::string text;
  for (char code : codes) {
    if (code == '[' || code == ']') continue;
    AppendUtf8(text, stress::RussianCharacter(code));
  }
  return text;
}

}  // namespace

Utterance UtteranceFor(SpeechEngine& engine, std::string_view codes,
                       const stress::StressPositions& marks) {
  Utterance utterance{stress::MarkedRussian(codes, {})};
  const stress::StressPositions spoken = stress::SpokenStress(codes, marks);
  if (spoken.empty()) return utterance;
  // The byte of the text at which each letter code begins.
  std::vector<size_t> byteOf;
  std::string text;
  for (char code : codes) {
    byteOf.push_back(text.size());
    AppendUtf8(text, stress::RussianCharacter(code));
  }
  byteOf.push_back(text.size());

  std::string input;
  bool changed = false;
  size_t first = 0;  // the clause's first letter code
  size_t clauseByte = 0;
  for (const PhonemeClause& clause : engine.Phonemes(utterance.input)) {
    clauseByte += clause.textBytes;
    size_t last = first;
    while (last < codes.size() && byteOf[last] < clauseByte) ++last;
    const std::string_view part = codes.substr(first, last - first);
    stress::StressPositions stressed;
    for (int p : spoken) {
      if (p >= static_cast<int>(first) && p < static_cast<int>(last))
        stressed.push_back(p - static_cast<int>(first));
    }
    const auto moved = MoveStress(clause.phonemes, part, stressed);
    if (!moved) return utterance;
    changed = changed || moved->changed;
    size_t wordsFrom = 0, wordsTo = part.size();
    while (wordsFrom < wordsTo && !IsWordCharacter(stress::RussianCharacter(part[wordsFrom])))
      ++wordsFrom;
    while (wordsTo > wordsFrom && !IsWordCharacter(stress::RussianCharacter(part[wordsTo - 1])))
      --wordsTo;
    input += Signs(part.substr(0, wordsFrom));
    if (wordsFrom < wordsTo) input += "[[" + moved->phonemes + "]]";
    input += Signs(part.substr(wordsTo));
    first = last;
  }
  // Phonemes are given only where they change the stress: the engine reads
  // its own text best, and phoneme input leaves some state behind in it.
  if (!changed || first != codes.size()) return utterance;
  while (!input.empty() && input.back() == ' ') input.pop_back();
  return {input, EngineInput::Phonemes};
}

}  // namespace zel::speech
