// One rule for every importer: the two chosen fields of each row become a
// pair, are skipped for a reason the report names, or are refused; the
// report says what was changed on the way. Importers hand their rows here.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "stress/stress_marks.h"
#include "zellist/pairs/expression_text.h"
#include "zellist/pairs/import_options.h"
#include "zellist/pairs/pair_store.h"
#include "zellist/pairs/text_cleaning.h"

namespace zel::zellist {

// What a row is called in the report: "in.txt:3", "deck.apkg: note 3".
enum class RowNaming { Line, Note, Entry };

// Refused: a row that could not be a pair, left out under --skip-refused.
enum class Skip { Empty, Duplicate, TooLong, OverLimit, NoFields, Refused };
inline constexpr int kSkipKinds = 6;

// One row named in the report.
struct Notice {
  int number;
  std::string shown;  // the row's text, cut short
  std::string reason;
  bool operator==(const Notice&) const = default;
};

// Refused and skipped rows are named up to this many of each; the rest
// are counted.
inline constexpr int kMaxNamedRows = 100;

struct ImportReport {
  RowNaming naming = RowNaming::Line;
  std::vector<Notice> refusals;
  int refusalCount = 0;
  std::vector<Notice> skips;  // the empty and too long ones
  int namedSkipCount = 0;
  std::array<int, kSkipKinds> skipped{};
  std::vector<std::string> headers;  // rows taken for column names
  // Rows refused and skipped (--skip-refused): named up to kMaxNamedRows,
  // the numbers of the rest.
  std::vector<Notice> refusedSkips;
  std::vector<int> moreRefusedSkips;
  // Refused rows with a field of more than one line, which --first-line
  // might have made a pair.
  int laterLineRefusals = 0;
  ChangeCounts changes;
  int stressedPairs = 0;  // pairs kept with stress marks
};

// Whether the blanks at each end of a field are meant: a field in double
// quotes or an XML element keeps them, any other field loses them.
struct BlankEnds {
  bool english = false;
  bool russian = false;
};

class PairBuilder {
 public:
  explicit PairBuilder(const ImportOptions& options, RowNaming naming = RowNaming::Line);

  // A row that cannot become a pair (skipped instead under --skip-refused).
  void Refuse(int number, std::string_view shown, std::string reason);
  // A row left out, for a reason that names it.
  void SkipRow(Skip skip, int number, std::string_view shown, std::string reason);
  void HeaderRow(std::string_view shown) { report_.headers.push_back(ShownText(shown)); }

  // The row's English and Russian field; `html` for fields that hold HTML.
  // `typographic` false promises that they hold only ASCII and Russian
  // letters, so there is no typography to look for. Blanks at the ends of
  // a field are dropped and counted unless `ends` keeps them.
  void Add(int number, std::string_view shown, std::u32string_view english,
           std::u32string_view russian, bool html, bool typographic = true, BlankEnds ends = {});

  // A pair already in the list's bytes, sound and changed in nothing, with
  // the stress marks read from it: it is kept unless it is a duplicate or
  // past the limit. True when kept.
  bool AddPair(int number, std::string_view shown, std::string_view english,
               std::string_view russian, const stress::StressPositions& marks = {});

  const ImportReport& Report() const { return report_; }
  const PairStore& Pairs() const { return pairs_; }
  PairStore& Pairs() { return pairs_; }

  // A row's text as the report shows it: invalid bytes and control
  // characters escaped, cut after 60 characters.
  static std::string ShownText(std::string_view row);

 private:
  void Note(std::vector<Notice>& notices, int& count, int number, std::string_view shown,
            std::string reason);

  ImportOptions options_;
  ImportReport report_;
  PairStore pairs_;  // with the stress marks of the pairs kept
  // Kept from row to row, so that a row needs no allocation.
  std::u32string english_, russian_, scratch_;
  Expression englishExpression_, russianExpression_;
};

// The report as lines for the user: the refused rows (when any), or the
// named skips and the summary of what was imported, skipped and changed.
// `source` names the input, `list` the list written.
std::string FormatRefusals(const ImportReport& report, const std::string& source);
// The named skips and the line that counts every skip; empty without skips.
std::string FormatSkips(const ImportReport& report, const std::string& source);
std::string FormatSummary(const ImportReport& report, int imported, const std::string& source,
                          const std::string& list);
// What FormatSummary says of the changes alone ("zellist: changed: ..."),
// empty when nothing was changed.
std::string FormatChanges(const ImportReport& report);
// Every row the report counts as skipped, header rows included.
int SkippedRows(const ImportReport& report);

}  // namespace zel::zellist
