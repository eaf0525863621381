// What the trainer's memory features share in one run: the history's
// storage and clock, the recorder of answers (absent when recording is
// turned off), and the recall the schedule aims at.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "trainer/memory/history/history_recorder.h"
#include "trainer/memory/review_plan.h"
#include "trainer/shell/trainer.h"

namespace zel {

struct MemoryContext {
  MemoryContext(HistoryStorage& s, Clock& c, HistoryRecorder* r = nullptr)
      : storage(s), clock(c), recorder(r) {}
  HistoryStorage& storage;
  Clock& clock;
  HistoryRecorder* recorder = nullptr;
  // Where the note of unrecorded answers is among the notices of the screen
  // to come: it is deleted only once the learner was shown it.
  std::optional<size_t> unrecordedNotice;
  double retention = kDesiredRetention;
};

// Every answer the question cycle judges goes into the history, and every
// pair the edit flow changes.
void RecordAnswers(Trainer& t, HistoryRecorder& recorder);

// The lists a review or progress screen covers: the named ones (with or
// without ".rus"), or every list in the folder (but the letters' template
// blank1.rus). A named list that does not
// exist ends the program with the reason; a list that cannot be read or is
// damaged is left out with a notice.
std::vector<NamedList> LoadMemoryLists(Trainer& t, const std::vector<std::string>& names,
                                       std::vector<std::string>& notices);

// The answer history as a review or progress screen shows it, with its
// notices put among `notices`: first those that decide where the next
// answers go (the identity, the note of answers not recorded), then the
// lists' notices already there, then the rest. An ending signal ends the
// program while a long history is read.
MemoryBook LoadShownBook(Console& console, MemoryContext& memory,
                         std::vector<std::string>& notices);

// Once a screen showed its first `shown` notices: the note of unrecorded
// answers, when it was among them, is deleted.
void NoticesShown(MemoryContext& memory, size_t shown);

}  // namespace zel
