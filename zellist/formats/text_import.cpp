// Delimited text, row by row.
#include "zellist/formats/text_import.h"

#include <algorithm>
#include <optional>

#include "stress/stress_marks.h"
#include "zellist/pairs/field_choice.h"
#include "zellist/pairs/utf8.h"

namespace zel::zellist {
namespace {

// "#name:value" at the top of an Anki export, with one of the names Anki
// writes (an expression such as "#1: first" is no such line).
bool IsHeaderLine(std::u32string_view line, std::u32string& name, std::u32string& value) {
  static constexpr std::u32string_view kNames[] = {
      U"separator", U"html",        U"tags",         U"columns",     U"notetype",   U"deck",
      U"tags column", U"notetype column", U"deck column", U"guid column", U"if matches"};
  if (line.size() < 3 || line.front() != U'#') return false;
  const size_t colon = line.find(U':');
  if (colon == std::u32string_view::npos) return false;
  const std::u32string_view found = line.substr(1, colon - 1);
  for (std::u32string_view known : kNames) {
    if (found == known) {
      name = found;
      value = line.substr(colon + 1);
      return true;
    }
  }
  return false;
}

bool Blank(std::u32string_view field) { return field.find_first_not_of(U' ') == std::u32string::npos; }

std::string Narrow(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

template <typename Fields>
std::vector<std::string> Names(const Fields& fields) {
  std::vector<std::string> names;
  for (std::u32string_view field : fields) {
    std::u32string_view name = field;
    while (!name.empty() && name.front() == U' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == U' ') name.remove_suffix(1);
    names.push_back(Utf8Of(name));
  }
  return names;
}

// A row waiting to be told apart from a header by the row after it.
struct PendingRow {
  int number = 0;
  std::string text;
  std::vector<std::u32string> fields;
  std::vector<bool> quoted;
};

class TextImport {
 public:
  TextImport(const ImportOptions& options, PairBuilder* builder)
      : options_(options), builder_(builder), separator_(options.separator) {}

  // False once the import cannot go on; `problem_` says why.
  bool Line(int number, std::string_view bytes, bool cut);
  bool Finish();
  const std::string& problem() const { return problem_; }
  const std::vector<std::string>& names() const { return names_; }
  const std::vector<std::u32string>& firstRow() const { return firstRow_; }
  bool Decided() const { return decided_; }

 private:
  template <typename Fields>
  bool Row(int number, std::string_view text, const Fields& fields,
           const std::vector<bool>& quoted);
  bool PlainRow(int number, std::string_view bytes);
  bool Decide(const std::vector<std::u32string_view>* next);
  bool ChooseColumns();

  ImportOptions options_;
  PairBuilder* builder_;  // nullptr when only the columns are wanted
  Separator separator_;
  bool atTop_ = true;
  bool html_ = false;
  bool decided_ = false;  // whether the first row is a header is known
  std::optional<PendingRow> pending_;
  std::vector<std::string> names_;
  std::vector<std::u32string> firstRow_;
  FieldChoice choice_;
  std::string problem_;
  std::string plainEnglish_, plainRussian_;
  stress::StressPositions plainMarks_;
  std::u32string line_;
  bool typographic_ = true;  // the line holds more than ASCII and Russian letters
  SplitLine split_;
  std::u32string headerName_, headerValue_;
};

bool TextImport::ChooseColumns() {
  if (!options_.fields.given) {
    const bool englishFirst = options_.order == ColumnOrder::EnglishFirst;
    choice_ = {englishFirst ? 0 : 1, englishFirst ? 1 : 0};
    return true;
  }
  const bool named = options_.fields.english.number == 0 || options_.fields.russian.number == 0;
  if (named && names_.empty()) {
    problem_ = "--fields names a column, but the text has no header row that names its columns "
               "(number them: --fields 1,2)";
    return false;
  }
  choice_ = ChooseFields(options_.fields, names_, FieldContents{}, problem_);
  if (!choice_.Made() && !names_.empty()) {
    problem_ += " (the header names";
    for (size_t i = 0; i < names_.size(); ++i) problem_ += (i ? ", " : " ") + names_[i];
    problem_ += ")";
  }
  return choice_.Made();
}

bool TextImport::Decide(const std::vector<std::u32string_view>* next) {
  decided_ = true;
  PendingRow first = std::move(*pending_);
  pending_.reset();
  firstRow_ = first.fields;
  bool header = options_.header == HeaderRow::Present;
  if (options_.header == HeaderRow::Recognised) {
    header = LooksLikeHeader(first.fields, next, options_.latin == LatinLetters::Refused);
  }
  if (header && names_.empty()) names_ = Names(first.fields);
  if (!ChooseColumns()) return false;
  if (header) {
    if (builder_) builder_->HeaderRow(first.text);
    firstRow_.clear();
    if (next) firstRow_.assign(next->begin(), next->end());
    return true;
  }
  typographic_ = true;  // known for the line just read, not for this one
  return Row(first.number, first.text, first.fields, first.quoted);
}

template <typename Fields>
bool TextImport::Row(int number, std::string_view text, const Fields& fields,
                     const std::vector<bool>& quoted) {
  if (!builder_) return true;
  const bool englishFirst = choice_.english < choice_.russian;
  if (fields.size() < 2) {
    builder_->Refuse(number, text,
                     "the line has no " + SeparatorName(separator_) +
                         (englishFirst ? " between the English and the Russian column"
                                       : " between the Russian and the English column"));
    return true;
  }
  const int needed = std::max(choice_.english, choice_.russian);
  if (static_cast<int>(fields.size()) <= needed) {
    builder_->Refuse(number, text, "the line has no column " + std::to_string(needed + 1));
    return true;
  }
  const auto english = static_cast<size_t>(choice_.english);
  const auto russian = static_cast<size_t>(choice_.russian);
  // A field in double quotes keeps the blanks at its ends, as a quoted
  // field of a list does; in HTML they are only spacing.
  const BlankEnds ends{!html_ && quoted[english], !html_ && quoted[russian]};
  builder_->Add(number, text, fields[english], fields[russian], html_, typographic_, ends);
  return true;
}

// Most lines of a large file are plain: fields of printable ASCII and
// Cyrillic letters, no double quote. Such a line is taken from its bytes as
// they are; any other line goes the whole way, which gives the same pair.
bool TextImport::PlainRow(int number, std::string_view bytes) {
  if (!builder_ || !options_.plainRows || html_ || separator_ == Separator::Auto ||
      bytes.find('"') != std::string_view::npos) {
    return false;
  }
  const char mark = static_cast<char>(SeparatorCharacter(separator_));
  const size_t needed = static_cast<size_t>(std::max(choice_.english, choice_.russian));
  std::string_view fields[2];
  size_t field = 0;
  size_t start = 0;
  bool whole = false;  // the fields read are the whole line
  while (field <= needed) {
    const size_t end = std::min(bytes.find(mark, start), bytes.size());
    const std::string_view text = bytes.substr(start, end - start);
    if (static_cast<int>(field) == choice_.english) fields[0] = text;
    if (static_cast<int>(field) == choice_.russian) fields[1] = text;
    ++field;
    whole = end == bytes.size();
    if (whole) break;
    start = end + 1;
  }
  if (field <= needed) return false;
  stress::StressPositions* marks = options_.keepStress ? &plainMarks_ : nullptr;
  if (!PlainEnglish(fields[0], plainEnglish_) || !PlainRussian(fields[1], plainRussian_, marks))
    return false;
  // The whole line must be valid UTF-8, as the whole way finds it. The two
  // plain fields are; other columns are looked at here, where only ASCII
  // and the two-byte forms of U+0080 to U+00BF and Cyrillic are taken.
  if (!whole || field > 2) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<uint8_t>(bytes[i]);
      if (b < 0x80) continue;
      if ((b != 0xD0 && b != 0xD1 && b != 0xC2) || i + 1 >= bytes.size() ||
          (static_cast<uint8_t>(bytes[i + 1]) & 0xC0) != 0x80) {
        return false;
      }
      ++i;
    }
  }
  // A sign or capital that may mark the stress takes the whole way.
  if (options_.keepStress && stress::MayHoldStressMarksInCodes(plainRussian_, options_.stressNotations)) {
    return false;
  }
  builder_->AddPair(number, bytes, plainEnglish_, plainRussian_,
                    marks ? plainMarks_ : stress::StressPositions{});
  return true;
}

bool TextImport::Line(int number, std::string_view bytes, bool cut) {
  if (number == 1 && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (decided_ && !cut && PlainRow(number, bytes)) return true;
  if (cut) {
    // The reading ends at such a line (it may never end), so the import
    // ends with it: skipping it would import a part of the file as if it
    // were the whole.
    problem_ = "line " + std::to_string(number) + " is longer than " + std::to_string(kMaxLineBytes) +
               " bytes, far longer than any pair; nothing after it is read, and nothing is written";
    return false;
  }
  if (!DecodeUtf8(bytes, line_, &typographic_)) {
    atTop_ = false;
    if (builder_) builder_->Refuse(number, bytes, "the line is not valid UTF-8 text");
    return true;
  }
  if (atTop_ && IsHeaderLine(line_, headerName_, headerValue_)) {
    if (headerName_ == U"separator" && options_.separator == Separator::Auto) {
      separator_ = SeparatorNamed(Narrow(headerValue_));
    } else if (headerName_ == U"html") {
      html_ = headerValue_ == U"true";
    } else if (headerName_ == U"columns") {
      if (separator_ == Separator::Auto) separator_ = DetectSeparator(headerValue_);
      names_ = Names(SplitFields(headerValue_, separator_).fields);
    }
    return true;
  }
  atTop_ = false;
  if (Blank(line_)) return true;
  if (separator_ == Separator::Auto) separator_ = DetectSeparator(line_);
  SplitLine& split = split_;
  SplitFields(line_, separator_, split);
  if (!split.refusal.empty()) {
    if (builder_) builder_->Refuse(number, bytes, split.refusal);
    return true;
  }
  // A line of blanks is no row; a quoted blank is an expression.
  bool allBlank = true;
  for (size_t f = 0; f < split.fields.size(); ++f) {
    allBlank = allBlank && !split.quoted[f] && Blank(split.fields[f]);
  }
  if (allBlank) return true;
  if (!decided_) {
    if (!pending_) {
      // Anki's "#columns:" names them, and --no-header says there are none.
      if (!names_.empty() || options_.header == HeaderRow::Absent) {
        pending_ = PendingRow{
            number, std::string(bytes), {split.fields.begin(), split.fields.end()}, split.quoted};
        options_.header = HeaderRow::Absent;
        return Decide(nullptr);
      }
      const bool named = options_.fields.given &&
                         (options_.fields.english.number == 0 || options_.fields.russian.number == 0);
      if (named) options_.header = HeaderRow::Present;
      pending_ = PendingRow{
          number, std::string(bytes), {split.fields.begin(), split.fields.end()}, split.quoted};
      if (options_.header == HeaderRow::Present) return Decide(nullptr);
      return true;
    }
    if (!Decide(&split.fields)) return false;
  }
  return Row(number, bytes, split.fields, split.quoted);
}

bool TextImport::Finish() {
  if (pending_) return Decide(nullptr);
  if (!decided_) return ChooseColumns() || !options_.fields.given;
  return true;
}

}  // namespace

std::string ImportDelimitedText(LineReader& lines, const ImportOptions& options, PairBuilder& builder) {
  TextImport import(options, &builder);
  std::string_view line;
  bool cut = false;
  int number = 0;
  while (lines.Next(line, cut)) {
    if (!import.Line(++number, line, cut)) return import.problem();
  }
  if (!import.Finish()) return import.problem();
  return {};
}

TextColumns ReadTextColumns(LineReader& lines, const ImportOptions& options) {
  ImportOptions plain = options;
  plain.fields = {};
  TextImport import(plain, nullptr);
  std::string_view line;
  bool cut = false;
  int number = 0;
  while (!import.Decided() && lines.Next(line, cut)) import.Line(++number, line, cut);
  import.Finish();
  TextColumns columns{import.names(), {}};
  columns.examples = Names(import.firstRow());
  return columns;
}

}  // namespace zel::zellist
