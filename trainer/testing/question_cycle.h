// The question cycle: draw an entry not yet asked in the current direction,
// ask it, judge the answer, show the right or wrong screen, keep score, and
// offer the next question.
#pragma once

#include "trainer/shell/trainer.h"
#include "trainer/testing/visit_place.h"

namespace zel {

// Runs turns from the direction set in the testing state until the user
// leaves (to the direction menu) or every question is asked (TestDispatch).
VisitPlace RunQuestions(Trainer& t);

enum class EnterOrEsc { Enter, Esc };
EnterOrEsc WaitEnterOrEsc(Trainer& t);

}  // namespace zel
