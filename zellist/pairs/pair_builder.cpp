// From two fields to a pair, and the report of an import.
#include "zellist/pairs/pair_builder.h"

#include <cstdio>
#include <tuple>

#include "zellist/pairs/utf8.h"

namespace zel::zellist {
namespace {

constexpr size_t kShownCharacters = 60;

const char* RowWord(RowNaming naming, bool plural) {
  switch (naming) {
    case RowNaming::Note:
      return plural ? "notes" : "note";
    case RowNaming::Entry:
      return plural ? "entries" : "entry";
    default:
      return plural ? "lines" : "line";
  }
}

std::string RowName(RowNaming naming, const std::string& source, int number) {
  if (naming == RowNaming::Line) return source + ":" + std::to_string(number);
  return source + ": " + RowWord(naming, false) + " " + std::to_string(number);
}

std::string Counted(int count, const char* singular, const char* plural) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

std::string NoticeLine(const ImportReport& report, const std::string& source, const Notice& notice,
                       const char* prefix) {
  return "zellist: " + RowName(report.naming, source, notice.number) + ": \"" + notice.shown +
         "\": " + prefix + notice.reason + "\n";
}

}  // namespace

PairBuilder::PairBuilder(const ImportOptions& options, RowNaming naming) : options_(options) {
  report_.naming = naming;
}

std::string PairBuilder::ShownText(std::string_view row) {
  std::string out;
  size_t characters = 0;
  std::u32string one;
  size_t i = 0;
  while (i < row.size() && characters < kShownCharacters) {
    const auto byte = static_cast<uint8_t>(row[i]);
    size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 4;
    length = std::min(length, row.size() - i);
    ++characters;
    if (!DecodeUtf8(row.substr(i, length), one) || one.size() != 1) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
      ++i;
      continue;
    }
    const char32_t c = one[0];
    if (c == U'\t') {
      out += "\\t";
    } else if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F || c == 0x1F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out.append(row.substr(i, length));
    }
    i += length;
  }
  if (i < row.size()) out += "...";
  return out;
}

void PairBuilder::Note(std::vector<Notice>& notices, int& count, int number, std::string_view shown,
                       std::string reason) {
  if (++count <= kMaxNamedRows) notices.push_back({number, ShownText(shown), std::move(reason)});
}

void PairBuilder::Refuse(int number, std::string_view shown, std::string reason) {
  if (!options_.skipRefused) {
    Note(report_.refusals, report_.refusalCount, number, shown, std::move(reason));
    return;
  }
  ++report_.skipped[static_cast<size_t>(Skip::Refused)];
  if (report_.refusedSkips.size() < static_cast<size_t>(kMaxNamedRows)) {
    report_.refusedSkips.push_back({number, ShownText(shown), std::move(reason)});
  } else {
    report_.moreRefusedSkips.push_back(number);
  }
}

void PairBuilder::SkipRow(Skip skip, int number, std::string_view shown, std::string reason) {
  ++report_.skipped[static_cast<size_t>(skip)];
  if (!reason.empty()) Note(report_.skips, report_.namedSkipCount, number, shown, std::move(reason));
}

namespace {

constexpr size_t kNone = std::u32string_view::npos;

void TrimCounted(std::u32string_view& text, ChangeCounts& changes) {
  while (!text.empty() && text.front() == U' ') {
    text.remove_prefix(1);
    ++changes[Change::EndBlank];
  }
  while (!text.empty() && text.back() == U' ') {
    text.remove_suffix(1);
    ++changes[Change::EndBlank];
  }
}

}  // namespace

void PairBuilder::Add(int number, std::string_view shown, std::u32string_view englishText,
                      std::u32string_view russianText, bool html, bool typographic,
                      BlankEnds ends) {
  ChangeCounts changes;
  // The fields are read where they are; a copy is made only to change one.
  std::u32string_view english = englishText;
  std::u32string_view russian = russianText;
  bool laterLines = false;  // a field goes on after a line break
  if (html) {
    bool englishLater = false;
    bool russianLater = false;
    english_ = HtmlToText(englishText, changes, options_.firstLine, &englishLater);
    russian_ = HtmlToText(russianText, changes, options_.firstLine, &russianLater);
    laterLines = englishLater || russianLater;
    english = english_;
    russian = russian_;
  } else {
    for (std::u32string_view* text : {&english, &russian}) {
      const size_t cut = LaterLinesStart(*text);
      if (cut == kNone) continue;
      laterLines = true;
      if (!options_.firstLine) continue;
      *text = text->substr(0, cut);
      while (!text->empty() && (text->back() == U' ' || text->back() == U'\t'))
        text->remove_suffix(1);
      ++changes[Change::LaterLines];
    }
  }
  // Russian as the letter code reads it, so that the marks count the vowels
  // the list's expression will have.
  if (ComposeRussian(russian, options_.latin, scratch_)) {
    russian_.swap(scratch_);
    russian = russian_;
  }
  // A refusal says when the later lines of a field may be what it stumbled on.
  const auto refuse = [&](std::string reason) {
    if (laterLines && !options_.firstLine) {
      ++report_.laterLineRefusals;
      reason += " (a field has more than one line; --first-line takes only the first)";
    }
    Refuse(number, shown, std::move(reason));
  };
  // The typography is cleaned before the marks are read, since it may add
  // vowels ("№" becomes "номер"); U+0301 is left for them, and whatever of
  // it marks no vowel is removed (and counted) after.
  const Acutes acutes = options_.keepStress ? Acutes::Kept : Acutes::Removed;
  const auto clean = [&](std::u32string_view* text, std::u32string* buffer, Column column,
                         Acutes kept, bool commas) {
    if (text->data() != buffer->data()) buffer->assign(*text);
    const char32_t refused = FixTypography(*buffer, column, options_.strict, changes, kept);
    if (refused != 0) {
      refuse(std::string("the ") + (column == Column::English ? "English" : "Russian") +
             " expression holds " + NamedCharacter(refused) + ", " + TypographyName(refused) +
             " (--strict keeps it from being changed)");
      return false;
    }
    if (commas) {
      for (char32_t& c : *buffer) {
        if (c == U',') {
          c = U';';
          ++changes[Change::CommaAlternative];
        }
      }
    }
    *text = *buffer;
    return true;
  };
  for (auto [text, buffer, column] : {std::tuple{&english, &english_, Column::English},
                                      std::tuple{&russian, &russian_, Column::Russian}}) {
    const bool typography =
        (typographic || html) && FirstTypography(*text, column, acutes) != kNone;
    const bool commas = options_.commaAlternatives && text->find(U',') != kNone;
    if ((typography || commas) && !clean(text, buffer, column, acutes, commas)) return;
  }
  stress::VowelMarks marks;
  if (options_.keepStress && stress::MayHoldStressMarks(russian, options_.stressNotations)) {
    if (russian.data() != russian_.data()) russian_.assign(russian);
    marks = stress::ReadStressMarks(russian_, options_.stressNotations);
    russian = russian_;
    if (russian.find(stress::kCombiningAcute) != kNone &&
        !clean(&russian, &russian_, Column::Russian, Acutes::Removed, false)) {
      return;
    }
  }
  // Blanks at the ends stay only where they are meant and a list can keep
  // them: its quoted form cannot hold a double quote.
  if (!ends.english || english.find(U'"') != kNone) TrimCounted(english, changes);
  if (!ends.russian || russian.find(U'"') != kNone) TrimCounted(russian, changes);
  Expression& englishExpression = englishExpression_;
  Expression& russianExpression = russianExpression_;
  EnglishFromText(english, englishExpression);
  RussianFromText(russian, options_.latin, russianExpression);
  const bool russianFirst = options_.order == ColumnOrder::RussianFirst;
  const Expression& first = russianFirst ? russianExpression : englishExpression;
  const Expression& second = russianFirst ? englishExpression : russianExpression;
  for (Verdict verdict : {Verdict::Refused, Verdict::Empty, Verdict::TooLong}) {
    for (const Expression* expression : {&first, &second}) {
      if (expression->verdict != verdict) continue;
      if (verdict == Verdict::Refused) {
        refuse(expression->refusal);
      } else {
        SkipRow(verdict == Verdict::Empty ? Skip::Empty : Skip::TooLong, number, shown,
                expression->refusal);
      }
      return;
    }
  }
  if (AddPair(number, shown, englishExpression.bytes, russianExpression.bytes)) {
    stress::StressPositions stress = stress::PositionsOfMarks(russianExpression.bytes, marks);
    // Marks whose vowels the expression no longer has are counted as
    // removed: the report names every mark not kept.
    if (stress.empty()) changes[Change::StressMark] += static_cast<int>(marks.stressed.size());
    report_.changes.Add(changes);
    if (!stress.empty()) {
      pairs_.SetLastMarks(stress);
      ++report_.stressedPairs;
    }
  }
}

bool PairBuilder::AddPair(int number, std::string_view shown, std::string_view english,
                          std::string_view russian, const stress::StressPositions& marks) {
  if (!options_.noLimit && pairs_.Count() >= kMaxListEntries) {
    // Only a duplicate is told apart past the limit; nothing more is kept.
    bool duplicate = false;
    for (int i = 0; i < pairs_.Count() && !duplicate; ++i) {
      duplicate = pairs_.English(i) == english && pairs_.Russian(i) == russian;
    }
    SkipRow(duplicate ? Skip::Duplicate : Skip::OverLimit, number, shown, "");
    return false;
  }
  if (!pairs_.Add(english, russian)) {
    SkipRow(Skip::Duplicate, number, shown, "");
    return false;
  }
  if (!marks.empty()) {
    pairs_.SetLastMarks(marks);
    ++report_.stressedPairs;
  }
  return true;
}

std::string FormatRefusals(const ImportReport& report, const std::string& source) {
  std::string out;
  for (const Notice& notice : report.refusals) out += NoticeLine(report, source, notice, "");
  if (report.refusalCount > kMaxNamedRows) {
    out += "zellist: " + source + ": " + std::to_string(report.refusalCount - kMaxNamedRows) +
           " more " + RowWord(report.naming, true) + " refused\n";
  }
  return out;
}

namespace {

// The skipped rows that are named, one a line.
std::string NamedSkips(const ImportReport& report, const std::string& source) {
  std::string out;
  for (const Notice& notice : report.refusedSkips)
    out += NoticeLine(report, source, notice, "skipped: ");
  if (!report.moreRefusedSkips.empty()) {
    const size_t more = report.moreRefusedSkips.size();
    out += "zellist: " + source + ": " + std::to_string(more) + " more " +
           RowWord(report.naming, more > 1) + " skipped as refused:";
    for (size_t i = 0; i < more; ++i) {
      out += (i ? ", " : " ") + std::to_string(report.moreRefusedSkips[i]);
    }
    out += "\n";
  }
  for (const Notice& notice : report.skips) out += NoticeLine(report, source, notice, "skipped: ");
  if (report.namedSkipCount > kMaxNamedRows) {
    out += "zellist: " + source + ": " + std::to_string(report.namedSkipCount - kMaxNamedRows) +
           " more " + RowWord(report.naming, true) + " skipped\n";
  }
  return out;
}

// The line that counts the skips of each kind, or empty.
std::string SkipCounts(const ImportReport& report) {
  std::string skipped;
  auto add = [&skipped](const std::string& part) {
    skipped += (skipped.empty() ? "" : ", ") + part;
  };
  for (const std::string& header : report.headers) add("1 header row (\"" + header + "\")");
  const auto count = [&report](Skip skip) { return report.skipped[static_cast<size_t>(skip)]; };
  if (count(Skip::Refused)) add(std::to_string(count(Skip::Refused)) + " refused (--skip-refused)");
  if (count(Skip::Empty)) add(std::to_string(count(Skip::Empty)) + " empty");
  if (count(Skip::Duplicate)) add(Counted(count(Skip::Duplicate), "duplicate", "duplicates"));
  if (count(Skip::TooLong)) add(std::to_string(count(Skip::TooLong)) + " too long");
  if (count(Skip::NoFields)) {
    add(std::to_string(count(Skip::NoFields)) + " of a note type without the chosen fields");
  }
  if (count(Skip::OverLimit)) {
    add(std::to_string(count(Skip::OverLimit)) + " over the " + std::to_string(kMaxListEntries) +
        " pairs of a list (--no-limit takes them, --split makes several lists)");
  }
  return skipped.empty() ? "" : "zellist: skipped: " + skipped + "\n";
}

}  // namespace

std::string FormatSkips(const ImportReport& report, const std::string& source) {
  return NamedSkips(report, source) + SkipCounts(report);
}

std::string FormatChanges(const ImportReport& report) {
  const std::string changed = DescribeChanges(report.changes);
  return changed.empty() ? "" : "zellist: changed: " + changed + "\n";
}

int SkippedRows(const ImportReport& report) {
  int rows = static_cast<int>(report.headers.size());
  for (const int count : report.skipped) rows += count;
  return rows;
}

std::string FormatSummary(const ImportReport& report, int imported, const std::string& source,
                          const std::string& list) {
  return NamedSkips(report, source) + "zellist: " + Counted(imported, "pair", "pairs") +
         " imported from " + source + " into " + list + "\n" + SkipCounts(report) +
         FormatChanges(report);
}

}  // namespace zel::zellist
