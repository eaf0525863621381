// A testing visit: the testing failure handler in force, the answer style,
// then the visit's places until the user leaves the testing menu. Failures
// of the visit come back to TestDispatch as a Transfer.
#include "trainer/testing/run_testing.h"

#include "trainer/testing/question_cycle.h"
#include "trainer/testing/test_random.h"
#include "trainer/testing/testing_menus.h"

namespace zel {
namespace {

VisitPlace Enter(Trainer& t, VisitPlace place) {
  switch (place) {
    case VisitPlace::TestDispatch:
      return TestDispatch(t);
    case VisitPlace::TestingMenu:
      return TestingMenu(t);
    case VisitPlace::NewTest:
      return NewTestStep(t);
    case VisitPlace::QuestionKindMenu:
      return QuestionKindMenu(t);
    case VisitPlace::DirectionMenu:
      return DirectionMenu(t);
    case VisitPlace::Questions:
      return RunQuestions(t);
    case VisitPlace::MainMenu:
      break;
  }
  return VisitPlace::MainMenu;
}

}  // namespace

void RunTesting(Trainer& t) {
  TestingHandlerInForce handler(t);
  TestingState& s = *t.testing;
  s.StartVisit();
  t.screen.SetScreenMode(TextMode);
  SeedRandom(s);
  t.files.CloseAll();
  AnswerStyleMenu(t);
  VisitPlace place = VisitPlace::TestDispatch;
  while (place != VisitPlace::MainMenu) {
    try {
      place = Enter(t, place);
    } catch (const Transfer& transfer) {
      if (transfer.to != EntryPoint::TestDispatch) throw;
      place = VisitPlace::TestDispatch;
    }
  }
}

}  // namespace zel
