// The answer histories of every device read as one: each file's lines are
// cut from its pieces, parsed, and handed on in time order across the
// files. Nothing is copied where a line lies within one piece, and a line
// longer than any the program writes is dropped as it streams past, so a
// hostile file costs no more memory than a good one.
//
// The order depends only on the files' contents: the earliest time first,
// a tie going to the file named first (the old single file, then device
// files by name) and within a file to the earlier line. Every device that
// reads the same files therefore replays the same answers in the same
// order. A record dated after `latest` (a device whose clock runs far
// ahead) is not taken now; it stays in its file and counts once the
// reader's clock reaches it.
//
// Files may be copies of one device's file (a sync engine's conflict
// copies): their lines are merged by content, each line taken as often as
// the copy that holds it most often, so that no copy's answer is lost and
// none is counted twice. Copies share most lines at the same times, and the
// merge hands out a second's records together, so only the lines of the
// second at hand are remembered.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trainer/memory/history/answer_record.h"
#include "trainer/memory/history/history_storage.h"

namespace zel {

// The lines of one file, in order.
class LineCutter {
 public:
  explicit LineCutter(HistoryPieces& pieces) : pieces_(pieces) {}
  enum class Cut { Line, Overlong, End };
  // The next line without its line feed (valid until the next call); a
  // last line without one counts as a line.
  Cut Next(std::string_view& line);

 private:
  void Keep(std::string_view part);
  HistoryPieces& pieces_;
  std::string_view rest_;
  std::string pending_;
  std::string held_;
  bool overlong_ = false;
  bool ended_ = false;
};

// What one file held besides the records taken.
struct MergeCounts {
  long long records = 0;
  long long damagedLines = 0;
  long long newerLines = 0;  // lines of a record version newer than this program's
  long long futureRecords = 0;
  std::optional<UtcSeconds> earliestFuture;
  long long duplicates = 0;  // records another copy of the same file held too
};

class HistoryMerge {
 public:
  // `sources` in the order that breaks ties; records after `latest` wait.
  // `copies`: for each source, the number of the file it is a copy of
  // (sources of one number are merged by content); empty: none is a copy.
  HistoryMerge(const std::vector<HistoryPieces*>& sources, std::optional<UtcSeconds> latest,
               const std::vector<size_t>& copies = {});
  // The next record (valid until the next call) and the index of its file;
  // nothing when every file is read.
  const RecordView* Next(size_t& source);
  const MergeCounts& Counts(size_t source) const { return streams_[source].counts; }
  // Counts the record last handed out as damaged after all (its pair's
  // texts, which the merge leaves to its reader, were not valid).
  void RefuseLast();

 private:
  struct Stream {
    explicit Stream(HistoryPieces& pieces) : cutter(pieces) {}
    LineCutter cutter;
    std::optional<RecordView> head;
    MergeCounts counts;
  };
  // The lines of the second at hand taken from the copies of one file.
  struct Copies {
    size_t members = 0;
    std::optional<UtcSeconds> time;
    std::unordered_map<std::string, long long> taken;           // the most any copy gave
    std::map<std::pair<size_t, std::string>, long long> given;  // by stream
  };
  void Fill(Stream& stream);
  bool Later(size_t a, size_t b) const;
  void Push(size_t stream);
  bool HeldByAnotherCopy(size_t stream);
  std::vector<Stream> streams_;
  std::vector<size_t> copyOf_;
  std::vector<Copies> copies_;
  // The streams that have a head, the earliest on top: a folder of many
  // devices' files costs a logarithm of their number a record.
  std::vector<size_t> heap_;
  std::optional<UtcSeconds> latest_;
  size_t taken_ = 0;
  bool started_ = false;
};

// How long after the reader's clock a record still counts at once: a clock
// off by minutes or by a time zone (up to 14 hours) changes nothing.
inline constexpr UtcSeconds kClockAheadAllowance = kSecondsPerDay;

// The history files' names in the order that breaks ties: the old single
// file first, then the others by their bytes.
std::vector<std::string> HistoryReadingOrder(std::vector<std::string> names);

}  // namespace zel
