// Reading and writing pairs as lines of UTF-8 text.
#include "zellist/pair_text.h"

#include <algorithm>

#include "zellist/utf8.h"

namespace zel::zellist {
namespace {

// Calls `visit(lineNumber, line)` for each line; line ends are LF, CR LF or
// a lone CR.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
  int number = 0;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    visit(++number, text.substr(i, stop - i));
    i = stop;
    if (i < text.size()) i += text.substr(i, 2) == "\r\n" ? 2 : 1;
  }
}

// "#name:value" at the top of an Anki export: name of lower-case letters
// and blanks.
bool IsHeaderLine(std::u32string_view line, std::u32string& name, std::u32string& value) {
  if (line.size() < 3 || line.front() != U'#') return false;
  const size_t colon = line.find(U':');
  if (colon == std::u32string_view::npos || colon == 1) return false;
  for (size_t i = 1; i < colon; ++i) {
    if (!((line[i] >= U'a' && line[i] <= U'z') || line[i] == U' ')) return false;
  }
  name = line.substr(1, colon - 1);
  value = line.substr(colon + 1);
  return true;
}

bool Blank(const std::u32string& field) { return field.find_first_not_of(U' ') == std::u32string::npos; }

bool AllBlank(const std::vector<std::u32string>& fields) {
  return std::all_of(fields.begin(), fields.end(), Blank);
}

std::string Narrow(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

ImportResult ParsePairText(std::string_view text, const ImportOptions& options) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  ImportResult result;
  Separator separator = options.separator;
  bool atTop = true;
  std::u32string line;
  std::u32string headerName, headerValue;
  ForEachLine(text, [&](int number, std::string_view bytes) {
    if (!DecodeUtf8(bytes, line)) {
      result.refusals.push_back({number, "the line is not valid UTF-8 text"});
      atTop = false;
      return;
    }
    if (atTop && IsHeaderLine(line, headerName, headerValue)) {
      if (headerName == U"separator" && options.separator == Separator::Auto) {
        separator = SeparatorNamed(Narrow(headerValue));
      }
      return;
    }
    atTop = false;
    if (Blank(line)) return;
    if (separator == Separator::Auto) separator = DetectSeparator(line);
    SplitLine split = SplitFields(line, separator);
    if (!split.refusal.empty()) {
      result.refusals.push_back({number, split.refusal});
      return;
    }
    std::vector<std::u32string>& fields = split.fields;
    if (AllBlank(fields)) return;
    const bool englishFirst = options.order == ColumnOrder::EnglishFirst;
    if (fields.size() < 2) {
      result.refusals.push_back(
          {number, "the line has no " + SeparatorName(separator) +
                       (englishFirst ? " between the English and the Russian column"
                                     : " between the Russian and the English column")});
      return;
    }
    // Spreadsheets pad short rows with empty cells: those are no column.
    while (fields.size() > 2 && Blank(fields.back())) fields.pop_back();
    if (fields.size() > 2) {
      result.refusals.push_back({number, "the line has more than two columns"});
      return;
    }
    const std::u32string& englishText = fields[englishFirst ? 0 : 1];
    const std::u32string& russianText = fields[englishFirst ? 1 : 0];
    Expression english = EnglishFromText(englishText);
    Expression russian = RussianFromText(russianText, options.latin);
    const std::string& refusal = englishFirst ? (english.refusal.empty() ? russian.refusal : english.refusal)
                                              : (russian.refusal.empty() ? english.refusal : russian.refusal);
    if (!refusal.empty()) {
      result.refusals.push_back({number, refusal});
      return;
    }
    result.list.entries.push_back({std::move(english.bytes), std::move(russian.bytes)});
  });
  return result;
}

std::string FormatPairText(const WordList& list, ColumnOrder order) {
  std::string out;
  out.reserve(static_cast<size_t>(list.Count()) * 40);
  for (const WordEntry& entry : list.entries) {
    const std::string english = EnglishAsText(entry.english);
    const std::string russian = RussianAsText(entry.russian);
    out += order == ColumnOrder::EnglishFirst ? english : russian;
    out += '\t';
    out += order == ColumnOrder::EnglishFirst ? russian : english;
    out += '\n';
  }
  return out;
}

std::string FormatShowText(const WordList& list) {
  if (list.entries.empty()) return "no pairs\n";
  const size_t numberWidth = std::to_string(list.Count()).size();
  size_t englishWidth = 0;
  for (const WordEntry& entry : list.entries) englishWidth = std::max(englishWidth, entry.english.size());
  std::string out;
  for (int number = 1; number <= list.Count(); ++number) {
    const WordEntry& entry = list.Entry(number);
    const std::string digits = std::to_string(number);
    out.append(numberWidth - digits.size(), ' ');
    out += digits;
    out += "  ";
    out += EnglishAsText(entry.english);
    out.append(englishWidth - entry.english.size() + 2, ' ');
    out += RussianAsText(entry.russian);
    out += '\n';
  }
  return out;
}

}  // namespace zel::zellist
