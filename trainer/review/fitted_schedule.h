// The weights a review or progress run schedules with (memory_fit.h): the
// note of the fit for this history's answers when the device keeps one,
// else a fit made now, without a key. A fit that takes more than half a
// second shows its progress on a screen of its own; Esc there stops it and
// the run goes on with the last fit this history had (the note of an
// earlier count of its answers) or the defaults, and the fit is tried
// again next time; an ending signal ends the program as anywhere.
#pragma once

#include <string>

#include "trainer/memory/memory_book.h"
#include "trainer/memory/memory_fit.h"
#include "trainer/review/memory_context.h"

namespace zel {

// Chooses the weights, and replays the book's cards with them at the
// context's desired retention.
MemoryFit ScheduleWithFit(Console& console, MemoryContext& memory, MemoryBook& book);

// What the progress screen says of the weights: which schedule the learner,
// fitted on how many answers, how much better than the defaults they
// predict the answers held out. One screen line.
std::string WeightsLine(const MemoryFit& fit, size_t historyAnswers);

// "At 90% recall: about 24 reviews a day over the next 30 days."
std::string WorkloadLine(double retention, double reviewsPerDay);

// "1,250"
std::string Grouped(long long n);

}  // namespace zel
