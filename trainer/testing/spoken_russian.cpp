#include "trainer/testing/spoken_russian.h"

#include "trainer/testing/feedback_screens.h"

namespace zel {

void TellRussianShown(Trainer& t, speech::Moment moment) {
  if (!t.russianShown || !t.testing) return;
  const TestingState& s = *t.testing;
  const bool russianQuestion = *s.direction == Direction::RussianToEnglish;
  if (!speech::HeardAt(moment, russianQuestion)) return;
  t.russianShown(s.listName, CurrentPair(s));
}

}  // namespace zel
