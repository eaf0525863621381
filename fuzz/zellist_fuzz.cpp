// Fuzzes zellist's readers: delimited text, KVTML and Anki packages. The
// first byte chooses the reader and its options, the rest is the file. Each
// must end on every input, and every pair it takes must be one a list can
// hold and must come back unchanged from the text and the KVTML zellist
// writes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "wordfile/field_writer.h"
#include "zellist/formats/anki_package.h"
#include "zellist/formats/kvtml.h"
#include "zellist/formats/pair_text.h"

namespace zel::zellist {
namespace {

void Check(bool condition) {
  if (!condition) abort();
}

KvtmlFill FillFrom(std::string_view bytes) {
  return [bytes, at = size_t{0}](char* buffer, size_t size) mutable {
    const size_t count = std::min(size, bytes.size() - at);
    bytes.copy(buffer, count, at);
    at += count;
    return count;
  };
}

// What every reader must hand on: expressions of 1 to 32 bytes that the
// list format keeps as they are (blanks at their ends too, which a quoted
// field keeps on purpose, when no double quote stands in the way), and
// pairs that survive export.
void CheckPairs(const WordList& list) {
  for (const WordEntry& entry : list.entries) {
    for (const std::string* expression : {&entry.english, &entry.russian}) {
      Check(!expression->empty() && expression->size() <= kMaxExpressionLength);
      const bool blankEnds = expression->front() == ' ' || expression->back() == ' ';
      Check(!blankEnds || expression->find('"') == std::string::npos);
      Check(expression->find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
      Check(FieldReadsBack(*expression));
    }
  }
  ImportOptions plain;
  plain.noLimit = true;
  plain.header = HeaderRow::Absent;
  const ImportResult text = ParsePairText(FormatPairText(list, ColumnOrder::EnglishFirst), plain);
  Check(text.report.refusalCount == 0 && text.list.entries == list.entries);
  std::string problem;
  const std::string kvtml = FormatKvtml(list, {}, "fuzz", ColumnOrder::EnglishFirst, problem);
  Check(problem.empty());
  ImportOptions options;
  options.noLimit = true;
  PairBuilder builder(options, RowNaming::Entry);
  Check(ImportKvtml(FillFrom(kvtml), options, builder).empty() || list.entries.empty());
  Check(builder.Report().refusalCount == 0 && builder.Pairs().List().entries == list.entries);
}

}  // namespace
}  // namespace zel::zellist

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel::zellist;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  ImportOptions options;
  options.noLimit = true;
  options.strict = (choice & 0x10) != 0;
  options.commaAlternatives = (choice & 0x20) != 0;
  options.latin = (choice & 0x40) != 0 ? LatinLetters::AsLookAlikes : LatinLetters::Refused;
  options.header = (choice & 0x80) != 0 ? HeaderRow::Absent : HeaderRow::Recognised;
  switch (choice % 3) {
    case 0: {
      const ImportResult result = ParsePairText(bytes, options);
      if (result.report.refusalCount == 0) CheckPairs(result.list);
      // Plain lines taken directly give what the whole way gives.
      ImportOptions wholeWay = options;
      wholeWay.plainRows = false;
      const ImportResult slow = ParsePairText(bytes, wholeWay);
      Check(slow.list.entries == result.list.entries && slow.report.refusals == result.report.refusals &&
            slow.report.refusalCount == result.report.refusalCount &&
            slow.report.skipped == result.report.skipped && slow.report.skips == result.report.skips &&
            slow.problem == result.problem);
      break;
    }
    case 1: {
      PairBuilder builder(options, RowNaming::Entry);
      ImportKvtml(FillFrom(bytes), options, builder);
      if (builder.Report().refusalCount == 0) CheckPairs(builder.Pairs().List());
      break;
    }
    default: {
      // The package is read from a file, as zellist reads one: a file in memory.
      const int fd = memfd_create("package", MFD_CLOEXEC);
      if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) abort();
      std::string error;
      const auto package = AnkiPackage::Open(fd, error);
      if (package) {
        PairBuilder builder(options, RowNaming::Note);
        ImportAnkiPackage(*package, options, builder);
        if (builder.Report().refusalCount == 0) CheckPairs(builder.Pairs().List());
        DescribeAnkiFields(*package, options);
      }
      break;
    }
  }
  return 0;
}
