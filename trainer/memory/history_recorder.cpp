#include "trainer/memory/history_recorder.h"

namespace zel {

bool HistoryRecorder::Record(AnswerRecord record) {
  record.time = WrittenTime(clock_.Now());
  // A line the readers would refuse is not written: the answer is noted as
  // unrecorded instead, so that it is not lost without a word.
  const std::string line = FormatRecordLine(record);
  if (line.size() <= kMaxRecordLineBytes + 1 && storage_.Append(line, kHistoryHeader)) return true;
  if (!unrecordedSince_) {
    unrecordedSince_ = record.time;
    storage_.NoteUnrecorded(record.time);
  }
  return false;
}

}  // namespace zel
