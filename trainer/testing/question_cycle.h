// The question cycle: draw an entry not yet asked in the current direction,
// ask it, judge the answer, show the right or wrong screen, keep score, and
// offer the next question.
#pragma once

#include <string_view>

#include "trainer/shell/trainer.h"
#include "trainer/testing/visit_place.h"

namespace zel {

// Runs turns from the direction set in the testing state until the user
// leaves (to the direction menu) or every question is asked (TestDispatch).
VisitPlace RunQuestions(Trainer& t);

// The question screen for the current question (promptText, rightAnswer,
// choices, direction and question kind set) and the answer into
// givenAnswer; false when the user left with Esc.
bool AskQuestion(Trainer& t);

// The progress line above the feedback panel: `label` on row 1 from
// `labelColumn` (nothing when empty) and how many questions are left on
// row 2.
void ShowQuestionsLeft(Trainer& t, int left, std::string_view label, int labelColumn);

enum class EnterOrEsc { Enter, Esc };
EnterOrEsc WaitEnterOrEsc(Trainer& t);

}  // namespace zel
