/*
 * Hands the pair on the screen to the russianShown listener, English first whichever side was the
 * question, when one is set and HeardAt agrees for this moment.
 */
#include "trainer/testing/spoken_russian.h"

#include "trainer/testing/testing_state.h"

namespace zel {

void TellRussianShown(Trainer& t, speech::Moment moment) {
  if (!t.russianShown || !t.testing) return;
  const TestingState& s = *t.testing;
  const bool russianQuestion = *s.direction == Direction::RussianToEnglish;
  if (!speech::HeardAt(moment, russianQuestion)) return;
  t.russianShown(s.listName, russianQuestion ? WordEntry{s.rightAnswer, s.promptText}
                                             : WordEntry{s.promptText, s.rightAnswer});
}

}  // namespace zel
