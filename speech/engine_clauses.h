// The clauses of a text as espeak-ng's espeak_TextToPhonemes gives them, one
// call a clause, for the native engine and the page's alike. The engine
// moves its text pointer past each clause, or to null after the last; it
// reads one character into the next clause first, so a clause ends before
// the letters of the next clause's first word that it looked at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "speech/speech_devices.h"

namespace zel::speech {

// `next(const void** at)` is espeak_TextToPhonemes on UTF-8 text.
template <class NextClause>
std::vector<PhonemeClause> EngineClauses(const std::string& text, NextClause next) {
  auto startOfLast = [](const char* from, const char* to) {
    do {
      --to;
    } while (to > from && (static_cast<unsigned char>(*to) & 0xC0) == 0x80);
    return to;
  };
  // A letter or a digit: Latin, or Cyrillic (whose UTF-8 begins with 0xD0
  // to 0xD3).
  auto endsInWordCharacter = [&](const char* from, const char* to) {
    const auto lead = static_cast<unsigned char>(*startOfLast(from, to));
    return (lead >= 0xD0 && lead <= 0xD3) || (lead >= '0' && lead <= '9') ||
           ((lead | 0x20) >= 'a' && (lead | 0x20) <= 'z');
  };
  std::vector<PhonemeClause> clauses;
  const void* at = text.c_str();
  const char* from = text.c_str();
  while (at && *static_cast<const char*>(at)) {
    const char* clause = next(&at);
    if (!clause) break;
    const char* to = at ? static_cast<const char*>(at) : text.c_str() + text.size();
    while (at && to > from && endsInWordCharacter(from, to)) to = startOfLast(from, to);
    clauses.push_back({clause, static_cast<size_t>(to - from)});
    from = to;
  }
  return clauses;
}

}  // namespace zel::speech
