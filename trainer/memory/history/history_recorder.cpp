// Appending the trainer's answers and the pairs' renames to this device's
// history file, one write each.
#include "trainer/memory/history/history_recorder.h"

#include <algorithm>

namespace zel {

std::vector<std::pair<WordEntry, WordEntry>> RenameOrder(
    std::vector<std::pair<WordEntry, WordEntry>> changes) {
  std::vector<std::pair<WordEntry, WordEntry>> ordered;
  bool moved = true;
  while (moved) {
    moved = false;
    for (size_t i = 0; i < changes.size(); ++i) {
      const WordEntry& to = changes[i].second;
      const bool waits = std::any_of(changes.begin(), changes.end(), [&](const auto& other) {
        return &other != &changes[i] && other.first == to;
      });
      if (waits) continue;
      ordered.push_back(std::move(changes[i]));
      changes.erase(changes.begin() + static_cast<ptrdiff_t>(i));
      moved = true;
      break;
    }
  }
  return ordered;
}

bool HistoryRecorder::RecordRenames(std::string_view list,
                                    const std::vector<std::pair<WordEntry, WordEntry>>& changes) {
  const UtcSeconds now = WrittenTime(clock_.Now());
  std::string lines;
  for (const auto& [from, to] : RenameOrder(changes)) {
    lines += FormatRenameLine(
        {now, std::string(list), from.english, from.russian, to.english, to.russian});
  }
  if (lines.empty() || storage_.Append(lines, kHistoryHeader)) return true;
  NoteUnrecorded(now);
  return false;
}

bool HistoryRecorder::Record(AnswerRecord record) {
  record.time = WrittenTime(clock_.Now());
  // A line the readers would refuse is not written: the answer is noted as
  // unrecorded instead, so that it is not lost without a word.
  const std::string line = FormatRecordLine(record);
  if (line.size() <= kMaxRecordLineBytes + 1 && storage_.Append(line, kHistoryHeader)) return true;
  NoteUnrecorded(record.time);
  return false;
}

void HistoryRecorder::NoteUnrecorded(UtcSeconds time) {
  if (unrecordedSince_) return;
  unrecordedSince_ = time;
  storage_.NoteUnrecorded(time);
}

}  // namespace zel
