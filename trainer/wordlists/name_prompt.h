// The list-name prompts: the one that the new-list, edit and add flows
// share, and the layout that the view flow's own prompt fills in.
#pragma once

#include <string>

#include "trainer/shell/trainer.h"

namespace zel {

// Where a prompt stands on the text screen: its panel, its text at row 10
// and the column where typing starts.
struct NamePromptLayout {
  int top, bottom, left, right;
  const char* prompt;
  int promptColumn;
  int inputColumn;
};

// Names are at most 8 characters; a ninth draws the prompt afresh, empty.
inline constexpr int kMaxNameLength = 8;

// Draws the prompt and takes a name, used exactly as typed (it may be
// empty), when Enter is pressed. F1 shows the directory listing and then the
// prompt afresh; Esc and every other control key go to FileManagementMenu.
std::string PromptForName(Trainer& t, const NamePromptLayout& layout);

// The shared prompt in the variant of a flow; sets listMode to `mode`.
std::string PromptForListName(Trainer& t, ListMode mode);

}  // namespace zel
