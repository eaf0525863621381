// The confirmation screen of the entry screen: the pair in two joined
// double-line boxes and "O.K. to save?" in a single-line box.
#pragma once

#include <string>

#include "trainer/shell/trainer.h"

namespace zel {

void DrawPairConfirmation(Trainer& t, const std::string& english, const std::string& russian);

}  // namespace zel
