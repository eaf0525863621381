// The places inside a testing visit. Each screen of the visit returns the
// place that comes next; the visit's loop enters it. Failures reach
// TestDispatch by a Transfer instead, caught by the same loop.
#pragma once

namespace zel {

enum class VisitPlace {
  TestDispatch,
  TestingMenu,
  NewTest,
  QuestionKindMenu,
  DirectionMenu,
  Questions,
  MainMenu,  // the visit returns
};

}  // namespace zel
