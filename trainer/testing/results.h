// Looking back at a test: the score line, the pages of missed vocabulary,
// and the set-up of a retest of the missed entries.
#pragma once

#include "trainer/shell/trainer.h"
#include "trainer/testing/visit_place.h"

namespace zel {

// The score at row 2 of a cleared graphics screen; nothing without a list.
void ShowScoreLine(Trainer& t);
// The score and every entry answered wrong, eleven lines a page; ends at
// TestDispatch.
void ShowTestResults(Trainer& t);
// Builds the two retest lists from the marks. Nothing missed: a message and
// TestDispatch. Otherwise the direction menu, or the question-kind menu
// first when no question kind has been chosen in this visit.
VisitPlace StartRetest(Trainer& t);

}  // namespace zel
