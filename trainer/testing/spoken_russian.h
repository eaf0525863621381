// The testing screens' one call for speech: the pair on the screen goes to
// the listener in force (Trainer::russianShown) when it is to be heard.
#pragma once

#include "speech/spoken_moments.h"
#include "trainer/shell/trainer.h"

namespace zel {

void TellRussianShown(Trainer& t, speech::Moment moment);

}  // namespace zel
