// A testing visit, from the main menu's key 1. Returns when the user leaves
// the testing menu with Esc; Esc at the answer-style menu ends the trainer.
#pragma once

#include "trainer/shell/trainer.h"

namespace zel {

void RunTesting(Trainer& t);

}  // namespace zel
