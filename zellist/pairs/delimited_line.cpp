// Field splitting of delimited text lines.
#include "zellist/pairs/delimited_line.h"

#include <algorithm>

namespace zel::zellist {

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
  if (line.find(U'\t') != std::u32string_view::npos) return Separator::Tab;
  bool quoted = false;
  bool semicolon = false;
  for (char32_t c : line) {
    if (c == U'"') quoted = !quoted;
    if (quoted) continue;
    if (c == U',') return Separator::Comma;
    if (c == U';') semicolon = true;
  }
  return semicolon ? Separator::Semicolon : Separator::Tab;
}

void SplitFields(std::u32string_view line, Separator separator, SplitLine& result) {
  const char32_t mark = SeparatorCharacter(separator);
  result.refusal.clear();
  result.fields.clear();
  result.quoted.clear();
  result.unquoted.clear();
  size_t i = 0;
  while (true) {
    size_t start = i;
    while (start < line.size() && line[start] == U' ') ++start;
    if (start < line.size() && line[start] == U'"') {
      // A quoted field: up to the closing quote, then only blanks before the
      // separator or the end of the line.
      i = start + 1;
      const size_t first = i;
      std::u32string* owned = nullptr;  // once a doubled quote is met
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == U'"') {
          if (i + 1 < line.size() && line[i + 1] == U'"') {
            if (!owned) owned = &result.unquoted.emplace_back(line.substr(first, i - first));
            owned->push_back(U'"');
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        if (owned) owned->push_back(line[i]);
        ++i;
      }
      if (!closed) {
        result.refusal = "a double quote opens a field that does not close on its line";
        return;
      }
      result.fields.push_back(owned ? std::u32string_view(*owned) : line.substr(first, i - 1 - first));
      result.quoted.push_back(true);
      while (i < line.size() && line[i] == U' ') ++i;
      if (i < line.size() && line[i] != mark) {
        result.refusal = "text follows the closing double quote of a field";
        return;
      }
    } else {
      const size_t end = std::min(line.find(mark, i), line.size());
      result.fields.push_back(line.substr(i, end - i));
      result.quoted.push_back(false);
      i = end;
    }
    if (i >= line.size()) return;
    ++i;  // the separator
  }
}

SplitLine SplitFields(std::u32string_view line, Separator separator) {
  SplitLine result;
  SplitFields(line, separator, result);
  return result;
}

}  // namespace zel::zellist
