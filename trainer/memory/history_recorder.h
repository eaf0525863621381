// Records every judged answer of the trainer in the history, one line and
// one write each. A failed write changes nothing that the user sees: the
// answer is lost, and the time of the first lost answer is noted so that
// the next review or progress screen can say so.
#pragma once

#include <optional>
#include <string>

#include "trainer/memory/answer_record.h"
#include "trainer/memory/history_storage.h"

namespace zel {

class HistoryRecorder {
 public:
  HistoryRecorder(HistoryStorage& storage, Clock& clock) : storage_(storage), clock_(clock) {}

  // Fills in the time and appends the record; false when it was not written.
  bool Record(AnswerRecord record);
  // The time of the first answer of this run that could not be written.
  std::optional<UtcSeconds> UnrecordedSince() const { return unrecordedSince_; }
  UtcSeconds Now() { return clock_.Now(); }

 private:
  HistoryStorage& storage_;
  Clock& clock_;
  std::optional<UtcSeconds> unrecordedSince_;
};

}  // namespace zel
