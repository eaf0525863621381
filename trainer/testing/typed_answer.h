// The typed answer field of the question screen: English typed with the
// ordinary keys, Russian through the phonetic keyboard.
#pragma once

#include "trainer/shell/trainer.h"

namespace zel {

// The longest answer: the 33rd byte ends the entry by itself.
inline constexpr int kMaxAnswerBytes = 33;

// Takes the answer into givenAnswer; false when the user pressed Esc.
bool TypeAnswer(Trainer& t);

}  // namespace zel
