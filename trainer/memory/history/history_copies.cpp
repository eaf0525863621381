// Lines are compared as bytes; a record's time is its second field, whose
// fixed form ("YYYY-MM-DDThh:mm:ssZ") sorts as the times do.
#include "trainer/memory/history/history_copies.h"

#include <unordered_map>
#include <vector>

namespace zel {
namespace {

// The lines of a file without their line feeds; a last line without one
// counts as a line.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  }
  return lines;
}

// The time of a record line, or nothing (empty) for a comment or a
// damaged line.
std::string_view TimeOf(std::string_view line) {
  const size_t tab = line.find('\t');
  if (tab == std::string_view::npos || line.size() < tab + 21) return {};
  const std::string_view time = line.substr(tab + 1, 20);
  if (time[10] != 'T' || time[19] != 'Z' || (line.size() > tab + 21 && line[tab + 21] != '\t')) {
    return {};
  }
  return time;
}

struct Copy {
  explicit Copy(std::string_view bytes) : lines(LinesOf(bytes)) {}
  std::vector<std::string_view> lines;
  size_t next = 0;
  std::string_view time;  // of the last record passed, for the lines after it
  std::unordered_map<std::string_view, long long> taken;
  bool Ended() const { return next == lines.size(); }
  // The time the next line sorts by.
  std::string_view NextTime() const {
    const std::string_view own = TimeOf(lines[next]);
    return own.empty() ? time : own;
  }
};

std::unordered_map<std::string_view, long long> Counts(const std::vector<std::string_view>& lines) {
  std::unordered_map<std::string_view, long long> counts;
  for (std::string_view line : lines) ++counts[line];
  return counts;
}

}  // namespace

std::string MergeHistoryCopies(std::string_view a, std::string_view b) {
  if (a.starts_with(b)) return std::string(a);
  if (b.starts_with(a)) return std::string(b);
  Copy copies[2] = {Copy(a), Copy(b)};
  std::string merged;
  auto emit = [&merged](std::string_view line) {
    merged.append(line);
    merged.push_back('\n');
  };
  // The lines both share from the start.
  while (!copies[0].Ended() && !copies[1].Ended() &&
         copies[0].lines[copies[0].next] == copies[1].lines[copies[1].next]) {
    const std::string_view line = copies[0].lines[copies[0].next];
    emit(line);
    if (!TimeOf(line).empty()) copies[0].time = copies[1].time = TimeOf(line);
    ++copies[0].next;
    ++copies[1].next;
  }
  std::unordered_map<std::string_view, long long> emitted;
  while (!copies[0].Ended() || !copies[1].Ended()) {
    size_t from = copies[0].Ended() ? 1 : 0;
    if (!copies[0].Ended() && !copies[1].Ended()) {
      const std::string_view t0 = copies[0].NextTime();
      const std::string_view t1 = copies[1].NextTime();
      // The earlier first; at one time the smaller line, so that the
      // result does not depend on which copy is which.
      if (t1 < t0 ||
          (t1 == t0 && copies[1].lines[copies[1].next] < copies[0].lines[copies[0].next])) {
        from = 1;
      }
    }
    Copy& c = copies[from];
    const std::string_view line = c.lines[c.next++];
    if (!TimeOf(line).empty()) c.time = TimeOf(line);
    const long long taken = ++c.taken[line];
    long long& out = emitted[line];
    if (taken > out) {
      out = taken;
      emit(line);
    }
  }
  return merged;
}

long long LinesLacking(std::string_view file, std::string_view copy) {
  if (file.starts_with(copy)) return 0;
  std::unordered_map<std::string_view, long long> have = Counts(LinesOf(file));
  long long lacking = 0;
  for (std::string_view line : LinesOf(copy)) {
    long long& left = have[line];
    if (left > 0) {
      --left;
    } else {
      ++lacking;
    }
  }
  return lacking;
}

bool HoldsEveryLine(std::string_view file, std::string_view copy) {
  return LinesLacking(file, copy) == 0;
}

}  // namespace zel
