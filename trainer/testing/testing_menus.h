// The menus of a testing visit and the rules that decide between them. Each
// screen returns the place that comes next in the visit.
#pragma once

#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"
#include "trainer/testing/visit_place.h"

namespace zel {

// TestDispatch starts a new test at once while no question of the current
// test has been answered (also before any list was loaded); otherwise it
// shows the testing menu.
bool DispatchStartsNewTest(const TestingState& s);
// Whether the direction menu lets direction `d` start: a test needs entries
// not yet asked that way, a retest pending slots.
bool DirectionAvailable(const TestingState& s, Direction d);

// Sets the answer style; Esc ends the trainer.
void AnswerStyleMenu(Trainer& t);
VisitPlace TestDispatch(Trainer& t);
VisitPlace TestingMenu(Trainer& t);
VisitPlace NewTestStep(Trainer& t);
VisitPlace QuestionKindMenu(Trainer& t);
VisitPlace DirectionMenu(Trainer& t);

}  // namespace zel
