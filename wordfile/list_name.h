// The names of word-list files: a name and the ".rus" extension, which is
// matched without regard to ASCII case, as lists copied from DOS disks are
// often upper case (VERBS.RUS).
#pragma once

#include <string>
#include <string_view>

namespace zel {

inline constexpr std::string_view kListExtension = ".rus";
// A list's stress marks file: verbs.rus has verbs.str.
inline constexpr std::string_view kMarksExtension = ".str";
// The letters' glyph template ships with the trainer under a name of the
// lists' extension, but is no list.
inline constexpr std::string_view kGlyphTemplateName = "blank1.rus";

// Whether `name` ends in ".rus", without regard to ASCII case.
bool HasListExtension(std::string_view name);
// Whether `name` ends in `end`, without regard to ASCII case.
bool EndsWithIgnoringCase(std::string_view name, std::string_view end);
// `text` with its ASCII capitals made small, for names compared without
// regard to case.
std::string AsciiLower(std::string_view text);

// `name` without its ".rus" (in any case); a name without one as it is.
std::string_view WithoutListExtension(std::string_view name);

}  // namespace zel
