// --speak: the trainer's screens hand the pairs they show to the speaker,
// and F2 says the last one again while Russian is on the screen.
#pragma once

#include "speech/speaker.h"
#include "trainer/shell/trainer.h"

namespace zel {

// The speaker must outlive the trainer's use of it; DetachSpeaker ends it.
void AttachSpeaker(Trainer& t, speech::Speaker& speaker);
void DetachSpeaker(Trainer& t);

}  // namespace zel
