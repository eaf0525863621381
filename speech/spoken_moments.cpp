/*
 * Answers true for each moment but Question, which follows the flag.
 */
#include "speech/spoken_moments.h"

namespace zel::speech {

bool HeardAt(Moment moment, bool russianQuestion) {
  return moment != Moment::Question || russianQuestion;
}

}  // namespace zel::speech
