// Reading and writing pairs as lines of UTF-8 text.
#include "zellist/pair_text.h"

#include <algorithm>

#include "zellist/expression_text.h"
#include "zellist/text_import.h"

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
  return result;
}

void AppendPairLine(std::string& out, const WordEntry& entry, ColumnOrder order, bool firstLine,
                    const stress::StressPositions* stress) {
  const auto appendRussian = [&out, &entry, stress] {
    if (stress) {
      stress::AppendMarkedRussian(out, entry.russian, *stress);
    } else {
      AppendRussianText(out, entry.russian);
    }
  };
  const bool englishFirst = order == ColumnOrder::EnglishFirst;
  const size_t start = out.size();
  if (englishFirst) {
    AppendEnglishText(out, entry.english);
  } else {
    appendRussian();
  }
  // A first line such as "#html:..." would be read back as a header line
  // of Anki's: in double quotes it is an expression.
  if (firstLine && out.size() > start && out[start] == '#') {
    std::string field = "\"";
    for (size_t i = start; i < out.size(); ++i) field += out[i] == '"' ? "\"\"" : std::string(1, out[i]);
    out.replace(start, std::string::npos, field + "\"");
  }
  out += '\t';
  if (englishFirst) {
    appendRussian();
  } else {
    AppendEnglishText(out, entry.english);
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
