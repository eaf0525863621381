// Field splitting of delimited text lines.
#include "zellist/delimited_line.h"

namespace zel::zellist {

// Finds out which character separates the fields of a line and cuts the line there, honouring
// double quotes. A separator comes from a name or from a look at a line, and SplitFields turns it
// into its character; Auto counts as a tab there. Splitting gives views where it can and copies a
// field only when doubled quotes must be made single. A line that breaks the quoting rules leaves
// a refusal, along with the fields cut before it.
char32_t SeparatorCharacter(Separator separator) {
  switch (separator) {
    case Separator::Comma:
      return U',';
    case Separator::Semicolon:
      return U';';
    default:
      return U'\t';
  }
}

Separator SeparatorNamed(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    // Lowers ASCII capitals only, so "TAB" is known as "tab" and other bytes stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  if (lower == "tab") return Separator::Tab;
  if (lower == "comma") return Separator::Comma;
  if (lower == "semicolon") return Separator::Semicolon;
  return Separator::Auto;
}

std::string SeparatorName(Separator separator) {
  switch (separator) {
    case Separator::Comma:
      return "comma";
    case Separator::Semicolon:
      return "semicolon";
    default:
      return "tab";
  }
}

Separator DetectSeparator(std::u32string_view line) {
  // A tab decides even inside double quotes, unlike the two marks below.
  if (line.find(U'\t') != std::u32string_view::npos) return Separator::Tab;
  bool quoted = false;
  bool semicolon = false;
  for (char32_t c : line) {
    // A doubled quote flips the state twice and so leaves it unchanged. In "a,b";c the comma is
    // passed over and the semicolon found.
    if (c == U'"') quoted = !quoted;
    if (quoted) continue;
    if (c == U',') return Separator::Comma;
    if (c == U';') semicolon = true;
  }
  return semicolon ? Separator::Semicolon : Separator::Tab;
}

SplitLine SplitFields(std::u32string_view line, Separator separator) {
  const char32_t mark = SeparatorCharacter(separator);
  SplitLine result;
  size_t i = 0;
  while (true) {
    std::u32string field;
    size_t start = i;
    while (start < line.size() && line[start] == U' ') ++start;
    if (start < line.size() && line[start] == U'"') {
      // A quoted field: up to the closing quote, then only blanks before the
      // separator or the end of the line.
      i = start + 1;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == U'"') {
          if (i + 1 < line.size() && line[i + 1] == U'"') {
            field.push_back(U'"');
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        field.push_back(line[i++]);
      }
      if (!closed) {
        result.refusal = "a double quote opens a field that does not close on its line";
        return result;
      }
      while (i < line.size() && line[i] == U' ') ++i;
      if (i < line.size() && line[i] != mark) {
        result.refusal = "text follows the closing double quote of a field";
        return result;
      }
    } else {
      while (i < line.size() && line[i] != mark) field.push_back(line[i++]);
    }
    result.fields.push_back(std::move(field));
    if (i >= line.size()) return result;
    ++i;  // the separator
  }
}

}  // namespace zel::zellist
