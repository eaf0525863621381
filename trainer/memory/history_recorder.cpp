/*
 * Stamps the clock's time over whatever time the caller set, and notes just the first failed
 * append.
 */
#include "trainer/memory/history_recorder.h"

namespace zel {

bool HistoryRecorder::Record(AnswerRecord record) {
  record.time = clock_.Now();
  if (storage_.Append(FormatRecordLine(record), kHistoryHeader)) return true;
  if (!unrecordedSince_) {
    unrecordedSince_ = record.time;
    storage_.NoteUnrecorded(record.time);
  }
  return false;
}

}  // namespace zel
