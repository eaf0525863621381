// Cutting lines and merging the files by time (see history_merge.h).
#include "trainer/memory/history/history_merge.h"

#include <algorithm>
#include <cstring>

namespace zel {

LineCutter::Cut LineCutter::Next(std::string_view& line) {
  for (;;) {
    if (rest_.empty()) {
      if (!ended_) {
        rest_ = pieces_.Next();
        if (rest_.empty()) ended_ = true;
        continue;
      }
      if (overlong_) {
        overlong_ = false;
        return Cut::Overlong;
      }
      if (pending_.empty()) return Cut::End;
      held_.swap(pending_);
      pending_.clear();
      line = held_;
      return Cut::Line;
    }
    const void* found = std::memchr(rest_.data(), '\n', rest_.size());
    if (!found) {
      Keep(rest_);
      rest_ = {};
      continue;
    }
    const size_t end = static_cast<size_t>(static_cast<const char*>(found) - rest_.data());
    if (pending_.empty() && !overlong_) {
      line = rest_.substr(0, end);
      rest_.remove_prefix(end + 1);
      return line.size() > kMaxRecordLineBytes ? Cut::Overlong : Cut::Line;
    }
    Keep(rest_.substr(0, end));
    rest_.remove_prefix(end + 1);
    if (overlong_) {
      overlong_ = false;
      return Cut::Overlong;
    }
    held_.swap(pending_);
    pending_.clear();
    line = held_;
    return Cut::Line;
  }
}

void LineCutter::Keep(std::string_view part) {
  if (overlong_) return;
  if (pending_.size() + part.size() > kMaxRecordLineBytes) {
    overlong_ = true;
    pending_.clear();
    return;
  }
  pending_.append(part);
}

HistoryMerge::HistoryMerge(const std::vector<HistoryPieces*>& sources,
                           std::optional<UtcSeconds> latest, const std::vector<size_t>& copies)
    : latest_(latest) {
  streams_.reserve(sources.size());
  for (HistoryPieces* pieces : sources) streams_.emplace_back(*pieces);
  if (copies.size() != sources.size()) return;
  copyOf_ = copies;
  for (size_t file : copies) {
    if (file >= copies_.size()) copies_.resize(file + 1);
    ++copies_[file].members;
  }
}

bool HistoryMerge::HeldByAnotherCopy(size_t stream) {
  if (copyOf_.empty()) return false;
  Copies& c = copies_[copyOf_[stream]];
  if (c.members < 2) return false;
  const RecordView& record = *streams_[stream].head;
  if (c.time != record.time) {
    c.time = record.time;
    c.taken.clear();
    c.given.clear();
  }
  const std::string line(record.line);
  const long long given = ++c.given[{stream, line}];
  long long& taken = c.taken[line];
  if (given <= taken) return true;
  taken = given;
  return false;
}

void HistoryMerge::Fill(Stream& s) {
  s.head.reset();
  std::string_view line;
  for (;;) {
    const LineCutter::Cut cut = s.cutter.Next(line);
    if (cut == LineCutter::Cut::End) return;
    // However a line reached the reader, one longer than any the program
    // writes is damaged, a comment too.
    if (cut == LineCutter::Cut::Overlong) {
      ++s.counts.damagedLines;
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    std::optional<RecordView> record = ParseRecordLine(line, TextCheck::ListOnly);
    if (!record) {
      ++(FromNewerVersion(line) ? s.counts.newerLines : s.counts.damagedLines);
      continue;
    }
    if (latest_ && record->time > *latest_) {
      ++s.counts.futureRecords;
      if (!s.counts.earliestFuture || record->time < *s.counts.earliestFuture) {
        s.counts.earliestFuture = record->time;
      }
      continue;
    }
    s.head = *record;
    return;
  }
}

// The heap's order: the earlier head first, a tie to the file named first.
bool HistoryMerge::Later(size_t a, size_t b) const {
  const UtcSeconds ta = streams_[a].head->time;
  const UtcSeconds tb = streams_[b].head->time;
  return ta != tb ? ta > tb : a > b;
}

void HistoryMerge::Push(size_t stream) {
  if (!streams_[stream].head) return;
  heap_.push_back(stream);
  std::push_heap(heap_.begin(), heap_.end(), [this](size_t a, size_t b) { return Later(a, b); });
}

const RecordView* HistoryMerge::Next(size_t& source) {
  if (!started_) {
    heap_.reserve(streams_.size());
    for (size_t i = 0; i < streams_.size(); ++i) {
      Fill(streams_[i]);
      Push(i);
    }
    started_ = true;
  } else if (taken_ < streams_.size()) {
    Fill(streams_[taken_]);
    Push(taken_);
  }
  for (;;) {
    taken_ = streams_.size();
    if (heap_.empty()) return nullptr;
    std::pop_heap(heap_.begin(), heap_.end(), [this](size_t a, size_t b) { return Later(a, b); });
    taken_ = heap_.back();
    heap_.pop_back();
    if (!HeldByAnotherCopy(taken_)) break;
    ++streams_[taken_].counts.duplicates;
    Fill(streams_[taken_]);
    Push(taken_);
  }
  source = taken_;
  ++streams_[taken_].counts.records;
  return &*streams_[taken_].head;
}

void HistoryMerge::RefuseLast() {
  if (taken_ >= streams_.size()) return;
  --streams_[taken_].counts.records;
  ++streams_[taken_].counts.damagedLines;
}

std::vector<std::string> HistoryReadingOrder(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const bool aOld = a == kHistoryFileName;
    const bool bOld = b == kHistoryFileName;
    if (aOld != bOld) return aOld;
    return a < b;
  });
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace zel
