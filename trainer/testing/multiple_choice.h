// Multiple-choice questions: the slot of the right answer, the three other
// choices drawn from the whole loaded list, their display on the question
// screen and the user's pick with the keys 1 to 4.
#pragma once

#include <string_view>

#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"

namespace zel {

// rightSlot := a random slot 1 to 4; once for every draw of a question.
void DrawRightSlot(TestingState& s);
// Puts rightAnswer in rightSlot and fills the other slots with answer-side
// expressions of random entries until the four are different. A list in
// which that almost never happens gets, after many rounds, three different
// distractors drawn from its different expressions; false (and the choices
// unusable) when the list has fewer than four different answers.
bool BuildChoices(TestingState& s);
// Whether the list holds at least four different expressions in the answer
// language of direction `d`.
bool HasFourDifferentAnswers(const WordList& list, Direction d);
// The notice that multiple choice needs four different expressions in the
// answer language of `d`, on the text screen; Esc leaves it. The test's
// notice by default; a review names its lists and its own way on.
struct TooFewChoicesText {
  std::string_view lists = "this list has";
  std::string_view hint = "Press <3> at the menu to type in the answers";
  std::string_view moreHint = "or choose the other direction.";
  int hintColumn = 19;
  int moreHintColumn = 24;
};
void ShowTooFewChoices(Trainer& t, Direction d, const TooFewChoicesText& text = {});
// Whether the questions of direction `d` can be asked: always with typed
// answers; with multiple choice only when the loaded list has four
// different answers, else the notice is shown and the result is false.
bool ChoicesPossible(Trainer& t, Direction d);

// The four choices at rows 10 to 16 of the question screen.
void ShowChoices(Trainer& t);
// Asks for a choice and sets givenAnswer; false when the user pressed Esc.
bool AskMultipleChoice(Trainer& t);

}  // namespace zel
