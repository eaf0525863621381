// Turning the text that other programs keep into text a word list can take:
// HTML of flash-card fields made plain, and the typography of Russian
// learning material (stress marks, dashes, ellipses, typographic quotes,
// non-breaking spaces) brought to the characters the trainer has. Every
// change is counted, so that the report can say what was done.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zel::zellist {

enum class Change {
  StressMark,
  Dash,
  Ellipsis,
  NumeroSign,
  TypographicQuote,
  NoBreakSpace,
  InvisibleCharacter,
  HtmlTag,
  HtmlEntity,
  Sound,
  Cloze,
  CommaAlternative,
  EndBlank,    // a blank at the start or end of an expression
  LaterLines,  // a field cut at its first line break
};
inline constexpr int kChangeKinds = 14;

struct ChangeCounts {
  std::array<int, kChangeKinds> counts{};
  int& operator[](Change change) { return counts[static_cast<size_t>(change)]; }
  int operator[](Change change) const { return counts[static_cast<size_t>(change)]; }
  void Add(const ChangeCounts& other) {
    for (size_t i = 0; i < counts.size(); ++i) counts[i] += other.counts[i];
  }
};

// "12 stress marks removed, 3 dashes replaced"; empty when nothing changed.
std::string DescribeChanges(const ChangeCounts& changes);

// The text of an HTML field: tags dropped (a line break or a block's edge
// becomes a blank), character references decoded, "[sound:...]" removed,
// cloze deletions "{{c1::answer::hint}}" reduced to their answer, and runs
// of white space made one blank. A line break is a "<br>" or the edge of a
// block ("<div>", "<p>", ...) after some text: with `firstLineOnly` the
// text from the first one on is dropped (and counted); `laterLines`, when
// given, is set when text follows one.
std::u32string HtmlToText(std::u32string_view html, ChangeCounts& changes,
                          bool firstLineOnly = false, bool* laterLines = nullptr);

// The same for plain text, whose line breaks are line ends: the place of
// the first line end that follows some text and precedes more, or npos.
size_t LaterLinesStart(std::u32string_view text);

enum class Column { English, Russian };

// Whether the typography's cleaning removes U+0301 from Russian, or leaves
// it for the stress marks to be read after the other changes (which may
// add vowels: "№" becomes "номер").
enum class Acutes { Removed, Kept };

// The learner's typography of one expression brought to the trainer's
// characters, in place. With `strict` nothing is changed and the first
// character that would be is returned instead (0 when there is none).
char32_t FixTypography(std::u32string& text, Column column, bool strict, ChangeCounts& changes,
                       Acutes acutes = Acutes::Removed);

// The place of the first character FixTypography would change, or npos.
size_t FirstTypography(std::u32string_view text, Column column, Acutes acutes = Acutes::Removed);

// What `c` is to FixTypography ("a dash", "an ellipsis"), for a refusal
// under --strict.
std::string TypographyName(char32_t c);

}  // namespace zel::zellist
