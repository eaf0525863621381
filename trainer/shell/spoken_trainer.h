// --speak: the trainer's screens hand the pairs they show to the speaker,
// and F2 says the Russian on the screen again.
#pragma once

#include "speech/speaker.h"
#include "trainer/shell/trainer.h"

namespace zel {

// The speaker must outlive the trainer's use of it; DetachSpeaker ends it.
void AttachSpeaker(Trainer& t, speech::Voice& speaker);
void DetachSpeaker(Trainer& t);

// The pairs whose Russian the screen shows, top to bottom, to be said.
std::vector<speech::SpokenPair> SpokenOnScreen(const Trainer& t);

}  // namespace zel
