// Fuzzes the reading of the answer history with arbitrary file contents,
// handed over in pieces of a size the input chooses: the reader must end on
// every input with every line either a record or counted as damaged; every
// line it takes must be written back byte for byte as it was (one written
// form per record, a changed pair's too); and the scheduler's states must
// stay finite and in range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trainer/memory/memory_book.h"
#include "trainer/memory/review_plan.h"

namespace zel {
namespace {

void Check(bool condition) {
  if (!condition) abort();
}

class Pieces : public HistoryPieces {
 public:
  Pieces(std::string_view bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  std::string_view Next() override {
    const std::string_view piece = bytes_.substr(0, piece_);
    bytes_.remove_prefix(piece.size());
    return piece;
  }
  bool Failed() const override { return false; }

 private:
  std::string_view bytes_;
  size_t piece_;
};

// The bytes as the old single file, read in pieces of a chosen size.
class Bytes : public HistoryStorage {
 public:
  Bytes(std::string_view bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  std::vector<std::string> HistoryNames() override { return {std::string(kHistoryFileName)}; }
  HistoryRead Open(const std::string&, std::unique_ptr<HistoryPieces>& pieces) override {
    pieces = std::make_unique<Pieces>(bytes_, piece_);
    return HistoryRead::Read;
  }
  std::optional<std::string> OwnName() override { return std::nullopt; }
  bool Append(std::string_view, std::string_view) override { return false; }
  IdentityStatus CheckIdentity() override { return {}; }
  std::optional<std::string> RenewIdentity(std::string&) override { return std::nullopt; }
  void NoteUnrecorded(UtcSeconds) override {}
  std::optional<UtcSeconds> UnrecordedNote() override { return std::nullopt; }
  void ClearUnrecordedNote() override {}

 private:
  std::string_view bytes_;
  size_t piece_;
};

}  // namespace
}  // namespace zel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  Bytes storage(bytes, piece);
  const MemoryBook book = LoadMemoryBook(storage);

  long long lines = 0;
  long long comments = 0;
  for (size_t start = 0; start < bytes.size();) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++lines;
    if (line.size() > kMaxRecordLineBytes) continue;  // damaged
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') ++comments;
    if (const std::optional<RecordView> view = ParseRecordLine(line)) {
      const std::optional<AnswerRecord> record = DecodeRecord(*view);
      Check(record.has_value());
      if (view->recordKind == RecordKind::Renamed) {
        const std::optional<std::string> english = UnescapeText(view->newEnglish);
        const std::optional<std::string> russian = UnescapeText(view->newRussian);
        Check(english && russian);
        Check(FormatRenameLine({record->time, record->list, record->english, record->russian,
                                *english, *russian}) == std::string(line) + "\n");
      } else if (view->version == kRecordVersion) {
        Check(FormatRecordLine(*record) == std::string(line) + "\n");
      }
    }
  }
  Check(book.records + book.damagedLines + book.newerLines + comments == lines);
  for (const auto& [key, card] : book.cards) {
    Check(std::isfinite(card.memory.stability) && card.memory.stability > 0);
    Check(card.memory.difficulty >= 1 && card.memory.difficulty <= 10);
    Check(card.dueDay > card.lastDay && card.reviews > 0);
  }
  const std::vector<std::string> notices = HistoryNotices(book);
  for (const std::string& notice : notices) Check(notice.size() <= 72);
  return 0;
}
