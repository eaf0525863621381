// When the Russian of a pair is heard: whenever a screen shows it for the
// learner to take in. A question is heard only when it is asked in
// Russian (an English question would give its answer away); the right and
// wrong screens and a pair confirmed in the entry screen always show the
// Russian, so they are always heard.
#pragma once

namespace zel::speech {

enum class Moment { Question, RightScreen, WrongScreen, PairConfirmed };

bool HeardAt(Moment moment, bool russianQuestion);

}  // namespace zel::speech
