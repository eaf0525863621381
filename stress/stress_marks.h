// Where the stress falls in a Russian expression. A list holds Russian as
// letter codes, which have no stress mark; the stress of an expression is
// kept beside it as the positions (byte indices) of its stressed vowels.
// This file reads the notations decks use for stress out of Unicode text
// and writes the marks back as U+0301, the standard combining acute.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zel::stress {

// Byte indices of the stressed vowels of one expression, ascending.
using StressPositions = std::vector<int>;

inline constexpr char32_t kCombiningAcute = 0x301;

bool IsRussianVowel(char32_t c);
// Letters of Cyrillic's basic block (U+0400 to U+045F), and its capitals
// (U+0400 to U+042F).
inline bool IsCyrillicLetter(char32_t c) { return c >= 0x400 && c < 0x460; }
inline bool IsCyrillicCapital(char32_t c) { return c >= 0x400 && c < 0x430; }
// The small letter of a Cyrillic capital; any other character as it is.
inline char32_t SmallCyrillic(char32_t c) {
  if (c >= 0x410 && c < 0x430) return c + 0x20;
  if (c >= 0x400 && c < 0x410) return c + 0x50;
  return c;
}

// Whether a letter-code byte of a list's Russian expression is a vowel.
bool IsVowelCode(char code);

// Which notations besides U+0301 an import reads as stress marks. Each is
// a sign or a capital that a list also holds for its own sake (a name's
// apostrophe, "2+2", an abbreviation), so each is read only when asked for:
// a list exported as text and imported again stays the same list.
struct Notations {
  bool apostrophe = false;  // за'мок
  bool plus = false;        // з+амок
  bool capital = false;     // замОк; a capital that starts a word is a capital
};

// The marks read out of a field: how many vowels the text had when they
// were read, and which of them (counted from 0) are stressed. Counting
// vowels, not characters, lets the marks survive later cleaning that
// changes other characters (dashes, quotes, blanks).
struct VowelMarks {
  int vowelCount = 0;
  std::vector<int> stressed;
};

// Whether `text` may hold a notation that ReadStressMarks takes: U+0301,
// or the sign or capital of a notation asked for. A quick test for the
// common field without any.
bool MayHoldStressMarks(std::u32string_view text, Notations notations);
// The same for text already in letter codes (which have no U+0301).
bool MayHoldStressMarksInCodes(std::string_view codes, Notations notations);

// Removes the stress marks of `text` in place and returns them. U+0301
// after a vowel; and, when asked for, an apostrophe (' or ’) after a vowel
// when every apostrophe of the field is one (a vowel before it, and not a
// name's: a capital vowel first in a word with a capital after it, as in
// О'Коннор); a plus before a vowel when every plus of the field is one;
// one capital vowel inside an otherwise lower-case word, made small. A
// word with a mark of one kind is not read for the others. Anything else
// stays in the text.
VowelMarks ReadStressMarks(std::u32string& text, Notations notations);

// The byte positions in the list expression `codes` (made from the text
// the marks were read from) of the marked vowels; empty when the
// expression's vowels are not the text's (the cleaning changed them).
StressPositions PositionsOfMarks(std::string_view codes, const VowelMarks& marks);

// The Unicode character a letter-code byte of Russian shows.
char32_t RussianCharacter(char code);
// The expression as UTF-8 with U+0301 after each stressed vowel.
void AppendMarkedRussian(std::string& out, std::string_view codes, const StressPositions& stress);
std::string MarkedRussian(std::string_view codes, const StressPositions& stress);
// The reverse: letter codes and positions from UTF-8 with U+0301 marks;
// false when the text holds a character no letter code shows, or a mark
// after anything but a vowel.
bool ReadMarkedRussian(std::string_view utf8, std::string& codes, StressPositions& stress);

// A word of an expression in letter codes, [first, last): a run of
// Russian letters, in which a hyphen between two letters joins the parts
// into one word that is stressed as one (по-русски, кто-нибудь, из-за).
struct RussianWord {
  size_t first = 0;
  size_t last = 0;
  bool hyphenated = false;
};
std::vector<RussianWord> RussianWords(std::string_view codes);

// The syllables a speaker stresses in a word of the expression: the marks
// given, and where a word has none, its ё (which is always stressed). A
// hyphenated word without a mark is left to the speech engine, which
// stresses each of its parts (всё-та́ки, чёрно-бе́лый).
StressPositions SpokenStress(std::string_view codes, const StressPositions& marks);

}  // namespace zel::stress
