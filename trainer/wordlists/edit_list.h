// The edit flow's part of the entry screen: what a replacement starts on.
#pragma once

#include "trainer/shell/trainer.h"

namespace zel {

// The header and the hint line of a replacement, drawn on the cleared
// graphics screen before the entry screen's fields (and again after the
// too-long screen).
void DrawReplacementStart(Trainer& t);

}  // namespace zel
