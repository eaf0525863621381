// Choosing and loading the list for a new test: the name prompt with its
// directory listing, the loading with a running count, and the refusals of
// lists that are too short, too long or damaged.
#pragma once

#include "trainer/shell/trainer.h"

namespace zel {

// PromptLeft is no list chosen because the user pressed Esc at the name
// prompt itself (not while loading or at a refusal).
enum class FileChoice { ListChosen, NoListChosen, PromptLeft };

// Reads the chosen list into the testing state's list, which the caller has
// emptied. On ListChosen it holds 4 to 200 entries and both remaining counts
// equal its count; otherwise it holds what was read before the user left
// (never more than 200 entries), and the remaining counts are unchanged.
// A missing file or a drive that is not ready goes to the failure handler.
FileChoice ChooseTestFile(Trainer& t);

}  // namespace zel
