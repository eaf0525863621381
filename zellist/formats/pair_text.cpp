// Reading and writing pairs as lines of UTF-8 text.
#include "zellist/formats/pair_text.h"

#include <algorithm>

#include "zellist/formats/text_import.h"
#include "zellist/pairs/expression_text.h"
#include "zellist/pairs/field_choice.h"
#include "zellist/pairs/utf8.h"

namespace zel::zellist {
ImportResult ParsePairText(std::string_view text, const ImportOptions& options) {
  LineReader lines([text, at = size_t{0}](char* buffer, size_t size) mutable {
    const size_t count = std::min(size, text.size() - at);
    std::copy_n(text.data() + at, count, buffer);
    at += count;
    return count;
  });
  PairBuilder builder(options);
  ImportResult result;
  result.problem = ImportDelimitedText(lines, options, builder);
  result.report = builder.Report();
  result.list = builder.Pairs().List();
  result.marks.resize(result.list.entries.size());
  for (size_t i = 0; i < result.marks.size(); ++i) {
    builder.Pairs().MarksOf(static_cast<int>(i), result.marks[i]);
  }
  return result;
}

namespace {

// Whether import would read the text of a field other than as it is: a
// leading double quote opens a quoted field, blanks at the ends are
// dropped, a tab ends the field; `first` for the text's first field, where
// "#" would begin one of Anki's header lines.
bool NeedsQuotes(std::string_view field, bool first) {
  if (field.empty()) return false;
  return field.front() == '"' || field.front() == ' ' || field.back() == ' ' ||
         field.find('\t') != std::string_view::npos || (first && field.front() == '#');
}

// Appends one expression as a field, in double quotes (with "" for a
// double quote inside) when it needs them.
template <typename AppendText>
void AppendTextField(std::string& out, std::string_view expression, bool first, AppendText append) {
  const size_t start = out.size();
  append(out, expression);
  if (!NeedsQuotes(std::string_view(out).substr(start), first)) return;
  std::string field = "\"";
  for (size_t i = start; i < out.size(); ++i)
    field += out[i] == '"' ? "\"\"" : std::string(1, out[i]);
  out.replace(start, std::string::npos, field + "\"");
}

// Whether import would take a first line of these two fields for a row
// that names the columns: one of usual column names only, or one without
// a Cyrillic letter (when the next line has one).
bool ReadsAsHeader(const std::string& english, const std::string& russian) {
  std::u32string englishText, russianText;
  DecodeUtf8(english, englishText);
  DecodeUtf8(russian, russianText);
  return !HoldsCyrillic(russianText) || LooksLikeHeader({englishText, russianText}, nullptr, false);
}

}  // namespace

void AppendPairLine(std::string& out, const WordEntry& entry, ColumnOrder order, bool firstLine,
                    const stress::StressPositions* stress) {
  const bool englishFirst = order == ColumnOrder::EnglishFirst;
  // Anki's "#columns:" line says that the first line is a pair, where import
  // would otherwise take it for the names of the columns.
  if (firstLine && ReadsAsHeader(EnglishAsText(entry.english), RussianAsText(entry.russian))) {
    out += englishFirst ? "#columns:English\tRussian\n" : "#columns:Russian\tEnglish\n";
  }
  const auto english = [](std::string& text, std::string_view bytes) {
    AppendEnglishText(text, bytes);
  };
  const auto russian = [stress](std::string& text, std::string_view bytes) {
    if (stress) {
      stress::AppendMarkedRussian(text, bytes, *stress);
    } else {
      AppendRussianText(text, bytes);
    }
  };
  if (englishFirst) {
    AppendTextField(out, entry.english, firstLine, english);
    out += '\t';
    AppendTextField(out, entry.russian, false, russian);
  } else {
    AppendTextField(out, entry.russian, firstLine, russian);
    out += '\t';
    AppendTextField(out, entry.english, false, english);
  }
  out += '\n';
}

std::string FormatPairText(const WordList& list, ColumnOrder order,
                           const stress::StressTable& stress) {
  std::string out;
  out.reserve(static_cast<size_t>(list.Count()) * 40);
  for (const WordEntry& entry : list.entries) {
    AppendPairLine(out, entry, order, out.empty(), stress.Find(entry.english, entry.russian));
  }
  return out;
}

std::string FormatShowText(const WordList& list, const stress::StressTable& stress) {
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
    stress::AppendMarkedRussian(out, entry.russian, stress.Of(entry.english, entry.russian));
    out += '\n';
  }
  return out;
}

}  // namespace zel::zellist
