// Multiple-choice questions: the slot of the right answer, the three other
// choices drawn from the whole loaded list, their display on the question
// screen and the user's pick with the keys 1 to 4.
#pragma once

#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"

namespace zel {

// rightSlot := a random slot 1 to 4; once for every draw of a question.
void DrawRightSlot(TestingState& s);
// Puts rightAnswer in rightSlot and fills the other slots with answer-side
// expressions of random entries until the four are different. Only call it
// when HasFourDifferentAnswers holds, or it would draw forever.
void BuildChoices(TestingState& s);
// Whether the list holds at least four different expressions in the answer
// language of direction `d`.
bool HasFourDifferentAnswers(const WordList& list, Direction d);

// The four choices at rows 10 to 16 of the question screen.
void ShowChoices(Trainer& t);
// Asks for a choice and sets givenAnswer; false when the user pressed Esc.
bool AskMultipleChoice(Trainer& t);

}  // namespace zel
