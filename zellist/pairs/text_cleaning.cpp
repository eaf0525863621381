// HTML to plain text, and learners' typography to the trainer's characters.
#include "zellist/pairs/text_cleaning.h"

#include <algorithm>
#include <cstdint>

namespace zel::zellist {
namespace {

struct ChangeWords {
  const char* singular;
  const char* plural;
  const char* done;
};

constexpr ChangeWords kChangeWords[kChangeKinds] = {
    {"stress mark", "stress marks", "removed"},
    {"dash", "dashes", "replaced"},
    {"ellipsis", "ellipses", "replaced"},
    {"numero sign", "numero signs", "replaced"},
    {"typographic quote", "typographic quotes", "replaced"},
    {"non-breaking space", "non-breaking spaces", "replaced"},
    {"invisible character", "invisible characters", "removed"},
    {"HTML tag", "HTML tags", "removed"},
    {"HTML character reference", "HTML character references", "decoded"},
    {"sound", "sounds", "removed"},
    {"cloze mark", "cloze marks", "removed"},
    {"comma", "commas", "made alternatives"},
    {"blank at an end", "blanks at the ends", "removed"},
    {"field", "fields", "cut at a line break"},
};

bool IsWhite(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\f'; }

void AppendBlank(std::u32string& out) {
  if (!out.empty() && out.back() != U' ') out.push_back(U' ');
}

bool StartsWith(std::u32string_view text, size_t at, std::u32string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

char32_t Lower(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

// Tags whose edge separates words: a line break, a paragraph, a block.
bool BreaksWords(std::u32string_view name) {
  static constexpr std::u32string_view kBreaking[] = {U"br", U"div", U"p", U"li", U"tr", U"td",
                                                      U"th", U"ul", U"ol", U"hr", U"h1", U"h2",
                                                      U"h3", U"table", U"blockquote"};
  for (std::u32string_view breaking : kBreaking) {
    if (name == breaking) return true;
  }
  return false;
}

struct NamedReference {
  std::u32string_view name;
  char32_t character;
};

constexpr NamedReference kNamedReferences[] = {
    {U"amp", U'&'},       {U"lt", U'<'},        {U"gt", U'>'},        {U"quot", U'"'},
    {U"apos", U'\''},     {U"nbsp", 0xA0},      {U"shy", 0xAD},       {U"mdash", 0x2014},
    {U"ndash", 0x2013},   {U"hellip", 0x2026},  {U"laquo", 0xAB},     {U"raquo", 0xBB},
    {U"ldquo", 0x201C},   {U"rdquo", 0x201D},   {U"bdquo", 0x201E},   {U"lsquo", 0x2018},
    {U"rsquo", 0x2019},   {U"sbquo", 0x201A},   {U"thinsp", 0x2009},  {U"ensp", 0x2002},
    {U"emsp", 0x2003},    {U"eacute", 0xE9},    {U"egrave", 0xE8},    {U"agrave", 0xE0},
    {U"uuml", 0xFC},      {U"ouml", 0xF6},      {U"auml", 0xE4},      {U"ccedil", 0xE7},
    {U"pound", 0xA3},     {U"deg", 0xB0},       {U"middot", 0xB7},    {U"numero", 0x2116},
    {U"acute", 0xB4},     {U"zwj", 0x200D},     {U"zwnj", 0x200C},    {U"minus", 0x2212},
};

// The character of the reference at `at` ("&amp;", "&#1078;", "&#x436;")
// and its length, or 0 when the text there is no reference.
size_t ReadReference(std::u32string_view text, size_t at, char32_t& character) {
  const size_t semicolon = text.find(U';', at);
  if (semicolon == std::u32string_view::npos || semicolon - at > 12 || semicolon == at + 1) return 0;
  const std::u32string_view body = text.substr(at + 1, semicolon - at - 1);
  if (body.front() == U'#') {
    const bool hex = body.size() > 1 && (body[1] == U'x' || body[1] == U'X');
    const size_t first = hex ? 2 : 1;
    if (first >= body.size()) return 0;
    uint32_t value = 0;
    for (size_t i = first; i < body.size(); ++i) {
      const char32_t c = Lower(body[i]);
      int digit = -1;
      if (c >= U'0' && c <= U'9') digit = static_cast<int>(c - U'0');
      if (hex && c >= U'a' && c <= U'f') digit = static_cast<int>(c - U'a' + 10);
      if (digit < 0) return 0;
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
      if (value > 0x10FFFF) return 0;
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    character = value;
    return semicolon - at + 1;
  }
  for (const NamedReference& named : kNamedReferences) {
    if (body == named.name) {
      character = named.character;
      return semicolon - at + 1;
    }
  }
  return 0;
}

// The end of the tag that starts at `at` (one past its ">"), or 0 when the
// "<" there starts no tag. Its name, in lower case, goes to `name`.
size_t ReadTag(std::u32string_view text, size_t at, std::u32string& name) {
  name.clear();
  if (StartsWith(text, at, U"<!--")) {
    const size_t end = text.find(U"-->", at + 4);
    return end == std::u32string_view::npos ? 0 : end + 3;
  }
  size_t i = at + 1;
  if (i < text.size() && text[i] == U'/') ++i;
  const auto letter = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); };
  if (i >= text.size() || !(letter(text[i]) || text[i] == U'!')) return 0;
  while (i < text.size() && (letter(text[i]) || (text[i] >= U'0' && text[i] <= U'9'))) {
    name.push_back(Lower(text[i++]));
  }
  char32_t quote = 0;
  for (; i < text.size(); ++i) {
    if (quote != 0) {
      if (text[i] == quote) quote = 0;
    } else if (text[i] == U'"' || text[i] == U'\'') {
      quote = text[i];
    } else if (text[i] == U'>') {
      return i + 1;
    }
  }
  return 0;
}

// "{{c12::" at `at`: the length of the opening, or 0.
size_t ClozeOpening(std::u32string_view text, size_t at) {
  if (!StartsWith(text, at, U"{{c") && !StartsWith(text, at, U"{{C")) return 0;
  size_t i = at + 3;
  const size_t digits = i;
  while (i < text.size() && text[i] >= U'0' && text[i] <= U'9') ++i;
  if (i == digits || !StartsWith(text, i, U"::")) return 0;
  return i + 2 - at;
}

}  // namespace

std::string DescribeChanges(const ChangeCounts& changes) {
  std::string out;
  for (int i = 0; i < kChangeKinds; ++i) {
    const int count = changes.counts[static_cast<size_t>(i)];
    if (count == 0) continue;
    if (!out.empty()) out += ", ";
    const ChangeWords& words = kChangeWords[i];
    out += std::to_string(count) + " " + (count == 1 ? words.singular : words.plural) + " " + words.done;
  }
  return out;
}

std::u32string HtmlToText(std::u32string_view html, ChangeCounts& changes, bool firstLineOnly,
                          bool* laterLines) {
  std::u32string out;
  out.reserve(html.size());
  std::u32string tagName;
  // Where the first line break after some text fell in `out`.
  size_t firstBreak = std::u32string::npos;
  int clozeDepth = 0;
  int hintDepth = 0;  // inside the hint of a cloze, which is not shown
  size_t i = 0;
  while (i < html.size()) {
    const char32_t c = html[i];
    if (c == U'<') {
      if (const size_t end = ReadTag(html, i, tagName)) {
        ++changes[Change::HtmlTag];
        if (BreaksWords(tagName)) {
          const bool text = out.find_first_not_of(U' ') != std::u32string::npos;
          if (text && firstBreak == std::u32string::npos) firstBreak = out.size();
          AppendBlank(out);
        }
        i = end;
        continue;
      }
    } else if (c == U'[' && StartsWith(html, i, U"[sound:")) {
      const size_t end = html.find(U']', i);
      if (end != std::u32string_view::npos) {
        ++changes[Change::Sound];
        AppendBlank(out);
        i = end + 1;
        continue;
      }
    } else if (c == U'{') {
      if (const size_t length = ClozeOpening(html, i)) {
        ++changes[Change::Cloze];
        ++clozeDepth;
        i += length;
        continue;
      }
    } else if (clozeDepth > 0 && c == U':' && StartsWith(html, i, U"::") && hintDepth < clozeDepth) {
      hintDepth = clozeDepth;
      i += 2;
      continue;
    } else if (clozeDepth > 0 && c == U'}' && StartsWith(html, i, U"}}")) {
      if (hintDepth == clozeDepth) hintDepth = 0;
      --clozeDepth;
      i += 2;
      continue;
    }
    ++i;
    if (hintDepth > 0) continue;
    if (IsWhite(c)) {
      AppendBlank(out);
      continue;
    }
    char32_t decoded = c;
    if (c == U'&') {
      if (const size_t length = ReadReference(html, i - 1, decoded)) {
        ++changes[Change::HtmlEntity];
        i += length - 1;
      }
    }
    out.push_back(decoded);
  }
  const bool later = firstBreak != std::u32string::npos &&
                     out.find_first_not_of(U' ', firstBreak) != std::u32string::npos;
  if (laterLines) *laterLines = later;
  if (later && firstLineOnly) {
    out.resize(firstBreak);
    ++changes[Change::LaterLines];
  }
  while (!out.empty() && out.back() == U' ') out.pop_back();
  if (!out.empty() && out.front() == U' ') out.erase(0, 1);
  return out;
}

namespace {

enum class Fix { None, Remove, Replace };

struct Typography {
  Fix fix = Fix::None;
  Change change = Change::Dash;
  std::u32string_view replacement;
};

Typography TypographyOf(char32_t c, Column column, bool opening, Acutes acutes = Acutes::Removed) {
  const bool russian = column == Column::Russian;
  switch (c) {
    case 0x301:
      if (russian && acutes == Acutes::Removed) return {Fix::Remove, Change::StressMark, {}};
      return {};
    case 0x300:
      if (russian) return {Fix::Remove, Change::StressMark, {}};
      return {};
    case 0x450:
      return russian ? Typography{Fix::Replace, Change::StressMark, U"е"} : Typography{};
    case 0x400:
      return russian ? Typography{Fix::Replace, Change::StressMark, U"Е"} : Typography{};
    case 0x45D:
      return russian ? Typography{Fix::Replace, Change::StressMark, U"и"} : Typography{};
    case 0x40D:
      return russian ? Typography{Fix::Replace, Change::StressMark, U"И"} : Typography{};
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2015:
    case 0x2212:
      return {Fix::Replace, Change::Dash, U"-"};
    case 0x2026:
      return {Fix::Replace, Change::Ellipsis, U"..."};
    case 0x2116:
      return {Fix::Replace, Change::NumeroSign, russian ? U"номер" : U"No."};
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:
    case 0x2032:
      return {Fix::Replace, Change::TypographicQuote, U"'"};
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:
    case 0x2033:
      if (russian) return {Fix::Replace, Change::TypographicQuote, opening ? U"«" : U"»"};
      return {Fix::Replace, Change::TypographicQuote, U"\""};
    case 0xA0:
    case 0x2002:
    case 0x2003:
    case 0x2004:
    case 0x2005:
    case 0x2006:
    case 0x2007:
    case 0x2008:
    case 0x2009:
    case 0x200A:
    case 0x202F:
      return {Fix::Replace, Change::NoBreakSpace, U" "};
    case 0xAD:
    case 0x200B:
    case 0x200C:
    case 0x200D:
    case 0x2060:
    case 0xFEFF:
      return {Fix::Remove, Change::InvisibleCharacter, {}};
    default:
      return {};
  }
}

}  // namespace

size_t FirstTypography(std::u32string_view text, Column column, Acutes acutes) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c < 0xA0 || (c > 0x400 && c < 0x450 && c != 0x40D)) continue;  // ASCII and most letters
    if (TypographyOf(c, column, true, acutes).fix != Fix::None) return i;
  }
  return std::u32string_view::npos;
}

char32_t FixTypography(std::u32string& text, Column column, bool strict, ChangeCounts& changes,
                       Acutes acutes) {
  // Most text needs nothing: look before building a new string.
  const size_t first = FirstTypography(text, column, acutes);
  if (first == std::u32string_view::npos) return 0;
  if (strict) return text[first];
  std::u32string out(text, 0, first);
  for (size_t i = first; i < text.size(); ++i) {
    const char32_t c = text[i];
    const bool opening = out.empty() || out.back() == U' ' || out.back() == U'(';
    const Typography typography = TypographyOf(c, column, opening, acutes);
    if (typography.fix == Fix::None) {
      out.push_back(c);
      continue;
    }
    ++changes[typography.change];
    out += typography.replacement;
  }
  text = std::move(out);
  return 0;
}

std::string TypographyName(char32_t c) {
  Typography typography = TypographyOf(c, Column::Russian, true);
  if (typography.fix == Fix::None) typography = TypographyOf(c, Column::English, true);
  const std::string name = kChangeWords[static_cast<int>(typography.change)].singular;
  return (name.front() == 'e' || name.front() == 'i' ? "an " : "a ") + name;
}

size_t LaterLinesStart(std::u32string_view text) {
  // Most fields hold no line end at all: one quick look first.
  if (std::none_of(text.begin(), text.end(), [](char32_t c) { return c == U'\r' || c == U'\n'; }))
    return std::u32string_view::npos;
  const size_t first = text.find_first_not_of(U" \t\r\n");
  if (first == std::u32string_view::npos) return std::u32string_view::npos;
  const size_t end = text.find_first_of(U"\r\n", first);
  if (end == std::u32string_view::npos) return std::u32string_view::npos;
  if (text.find_first_not_of(U" \t\r\n", end) == std::u32string_view::npos)
    return std::u32string_view::npos;
  return end;
}

}  // namespace zel::zellist
