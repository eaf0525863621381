// One expression of a pair as Unicode text and back. English is CP437 bytes;
// Russian is the trainer's letter code, whose look-alike Latin bytes stand
// for the Cyrillic letters they show (A is А, b is Ь, y is у).
#pragma once

#include <string>
#include <string_view>

#include "letters/letter_codes.h"
#include "stress/stress_marks.h"

namespace zel::zellist {

inline constexpr int kMaxExpressionLength = 32;

// Whether Latin letters in Russian text are taken as the Cyrillic letters
// they look like, or refused.
enum class LatinLetters { Refused, AsLookAlikes };

// A character as a reason names it: "\"ї\" (U+0457)", "the character U+0007".
std::string NamedCharacter(char32_t c);

// The expressions as UTF-8 text.
std::string EnglishAsText(std::string_view english);
std::string RussianAsText(const RussianText& russian);
void AppendEnglishText(std::string& out, std::string_view english);
void AppendRussianText(std::string& out, std::string_view russian);

// What became of an expression made from text. An empty or too long one is
// no fault of the text's characters: its pair is skipped, not refused.
enum class Verdict { Sound, Refused, Empty, TooLong };

// An expression made from text: its bytes, or why it cannot be one.
struct Expression {
  std::string bytes;
  std::string refusal;  // empty when the expression is sound
  Verdict verdict = Verdict::Sound;
};

// The list bytes of plain UTF-8 text, written into `bytes`, when the text
// needs none of the checks and changes of the functions below: English of
// printable ASCII without a comma or a double quote, Russian of Russian
// letters (Cyrillic), « » and the signs; 1 to 32 characters, no blank at
// either end. False when the text is not that plain (the functions below
// then decide).
// With `marks`, Russian may also hold U+0301 after a vowel (once a vowel),
// whose places in `bytes` go to `marks`, as the whole way reads them.
bool PlainEnglish(std::string_view utf8, std::string& bytes);
bool PlainRussian(std::string_view utf8, std::string& bytes,
                  stress::StressPositions* marks = nullptr);

// Russian text as the letter code reads it, into `out`: й and ё written as
// и and е followed by a combining breve or diaeresis (decomposed text, as
// macOS and some editors write it) made the one letter, and with
// AsLookAlikes each Latin look-alike letter made the Cyrillic letter it
// stands for (its byte in the list is the same). False, `out` untouched,
// when there is nothing to change. Stress marks are read after this, so
// that they count the vowels the list's expression has.
bool ComposeRussian(std::u32string_view text, LatinLetters latin, std::u32string& out);

// The text is taken as it is, blanks at its ends too (the caller drops the
// ones it does not mean). A comma, blanks at the ends or a leading double
// quote are kept: the list's field writer spells such an expression so
// that it reads back, unless it holds a double quote together with a comma
// or with blanks at its ends.
Expression EnglishFromText(std::u32string_view text);
Expression RussianFromText(std::u32string_view text, LatinLetters latin);
// The same into `result`, whose strings are reused (its bytes mean nothing
// unless the verdict is Sound).
void EnglishFromText(std::u32string_view text, Expression& result);
void RussianFromText(std::u32string_view text, LatinLetters latin, Expression& result);

}  // namespace zel::zellist
