// Field choice and header recognition.
#include "zellist/pairs/field_choice.h"

#include <algorithm>

namespace zel::zellist {
namespace {

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

char32_t LowerLetter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c == 0x401) return 0x451;
  return c;
}

std::u32string Trimmed(std::u32string_view text) {
  while (!text.empty() && text.front() == U' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == U' ') text.remove_suffix(1);
  std::u32string out;
  for (char32_t c : text) out.push_back(LowerLetter(c));
  return out;
}

bool KnownColumnName(std::u32string_view cell) {
  static constexpr std::u32string_view kNames[] = {
      U"english",  U"russian",    U"front",    U"back",     U"term",        U"terms",
      U"definition", U"definitions", U"word",  U"words",    U"translation", U"meaning",
      U"question", U"answer",     U"tags",     U"tag",      U"notes",       U"note",
      U"comment",  U"comments",   U"example",  U"examples", U"en",          U"ru",
      U"eng",      U"rus",        U"deck",     U"lesson",   U"phrase",      U"expression",
      U"английский", U"русский",
  };
  for (std::u32string_view name : kNames) {
    if (cell == name) return true;
  }
  return false;
}

bool ParseSpec(std::string_view text, FieldSpec& spec) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  bool digits = text.size() <= 6;
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  if (digits) {
    spec.number = std::stoi(std::string(text));
    return spec.number >= 1;
  }
  spec.name = std::string(text);
  return true;
}

// The field `spec` names among `names`, or -1.
int FieldNamed(const FieldSpec& spec, const std::vector<std::string>& names) {
  if (spec.number > 0) return spec.number - 1;
  const std::string wanted = LowerAscii(spec.name);
  for (size_t i = 0; i < names.size(); ++i) {
    if (LowerAscii(names[i]) == wanted) return static_cast<int>(i);
  }
  return -1;
}

std::string Shown(const FieldSpec& spec) {
  return spec.number > 0 ? std::to_string(spec.number) : "'" + spec.name + "'";
}

}  // namespace

std::optional<FieldsOption> ParseFieldsOption(std::string_view value, std::string& error) {
  const size_t comma = value.find(',');
  FieldsOption fields;
  fields.given = true;
  if (comma == std::string_view::npos || value.find(',', comma + 1) != std::string_view::npos ||
      !ParseSpec(value.substr(0, comma), fields.english) ||
      !ParseSpec(value.substr(comma + 1), fields.russian)) {
    error = "option '--fields' takes the English and the Russian field, named or numbered from 1 "
            "(--fields Front,Back or --fields 2,1), not '" + std::string(value) + "'";
    return std::nullopt;
  }
  return fields;
}

void FieldContents::Note(size_t field, bool holdsCyrillic, bool holdsText) {
  if (cyrillic.size() <= field) {
    cyrillic.resize(field + 1, false);
    text.resize(field + 1, false);
  }
  if (holdsCyrillic) cyrillic[field] = true;
  if (holdsText) text[field] = true;
}

FieldChoice ChooseFields(const FieldsOption& fields, const std::vector<std::string>& names,
                         const FieldContents& contents, std::string& problem) {
  FieldChoice choice;
  if (fields.given) {
    choice.english = FieldNamed(fields.english, names);
    choice.russian = FieldNamed(fields.russian, names);
    // Without names the rows themselves tell whether a numbered field is there.
    for (const auto& [spec, field] : {std::pair{fields.english, choice.english},
                                      std::pair{fields.russian, choice.russian}}) {
      if (field < 0 || (!names.empty() && field >= static_cast<int>(names.size()))) {
        problem = "there is no field " + Shown(spec);
        return {};
      }
    }
    if (choice.english == choice.russian) {
      problem = "the English and the Russian field are the same";
      return {};
    }
    return choice;
  }
  for (size_t i = 0; i < contents.cyrillic.size(); ++i) {
    if (contents.cyrillic[i]) {
      choice.russian = static_cast<int>(i);
      break;
    }
  }
  if (choice.russian < 0) {
    problem = "no field holds Cyrillic letters";
    return {};
  }
  // A field with Cyrillic letters of its own (notes, examples) is English
  // only when no other field holds text.
  for (bool withoutCyrillic : {true, false}) {
    for (size_t i = 0; i < contents.text.size() && choice.english < 0; ++i) {
      if (static_cast<int>(i) != choice.russian && contents.text[i] &&
          !(withoutCyrillic && contents.cyrillic[i])) {
        choice.english = static_cast<int>(i);
      }
    }
  }
  if (choice.english < 0) {
    problem = "no field but the Russian one holds text";
    return {};
  }
  return choice;
}

bool HoldsCyrillic(std::u32string_view text) {
  for (char32_t c : text) {
    if (c >= 0x400 && c <= 0x4FF) return true;
  }
  return false;
}

bool LooksLikeHeader(const std::vector<std::u32string>& first,
                     const std::vector<std::u32string_view>* second, bool cyrillicDecides) {
  bool anyName = false;
  bool allNames = true;
  bool firstCyrillic = false;
  for (const std::u32string& cell : first) {
    const std::u32string name = Trimmed(cell);
    if (name.empty()) continue;
    anyName = true;
    allNames = allNames && KnownColumnName(name);
    firstCyrillic = firstCyrillic || HoldsCyrillic(cell);
  }
  if (!anyName) return false;
  if (allNames) return true;
  if (!cyrillicDecides || firstCyrillic || second == nullptr) return false;
  for (std::u32string_view cell : *second) {
    if (HoldsCyrillic(cell)) return true;
  }
  return false;
}

}  // namespace zel::zellist
