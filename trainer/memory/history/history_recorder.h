// Records every judged answer of the trainer in the history, one line and
// one write each. A failed write changes nothing that the user sees: the
// answer is lost, and the time of the first lost answer is noted so that
// the next review or progress screen can say so.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "trainer/memory/history/answer_record.h"
#include "trainer/memory/history/history_storage.h"
#include "wordfile/word_list.h"

namespace zel {

// The changes of one edit in an order in which, applied one after the
// other, each pair's cards reach the pair it became: a change into a pair
// that another change takes away from goes after that one. Changes that go
// round in a circle (two pairs swapped) cannot be, and are left out: those
// cards start afresh.
std::vector<std::pair<WordEntry, WordEntry>> RenameOrder(
    std::vector<std::pair<WordEntry, WordEntry>> changes);

class HistoryRecorder {
 public:
  HistoryRecorder(HistoryStorage& storage, Clock& clock) : storage_(storage), clock_(clock) {}

  // Fills in the time and appends the record; false when it was not written.
  bool Record(AnswerRecord record);
  // Appends the records that the pairs of one edit of `list` were changed,
  // in one write; false when they were not written.
  bool RecordRenames(std::string_view list,
                     const std::vector<std::pair<WordEntry, WordEntry>>& changes);
  // The time of the first answer of this run that could not be written.
  std::optional<UtcSeconds> UnrecordedSince() const { return unrecordedSince_; }
  UtcSeconds Now() { return clock_.Now(); }

 private:
  // Keeps the time of the first record of this run that was not written.
  void NoteUnrecorded(UtcSeconds time);
  HistoryStorage& storage_;
  Clock& clock_;
  std::optional<UtcSeconds> unrecordedSince_;
};

}  // namespace zel
