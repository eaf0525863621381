// Loading a whole word list behind the "loading..." panel, for the edit and
// view flows.
#pragma once

#include <string>
#include <string_view>

#include "trainer/shell/trainer.h"
#include "wordfile/word_list.h"

namespace zel {

// Sets fileName to typedName + ".rus" and reads every entry, showing the
// running count. Esc during the load closes every file and goes to
// FileManagementMenu; so does a damaged list, after its message. The list
// may hold any number of entries. `read`, when given, receives the version
// of the file that was read, which a flow that writes the list again
// checks before it replaces the file.
WordList LoadWordList(Trainer& t, std::string_view typedName, FileVersion* read = nullptr);

// Takes a key pressed while a list is read: Esc closes every file and goes
// to FileManagementMenu, any other key is dropped.
void TakeKeysWhileReading(Trainer& t);

// A number as the screens write it: a blank for the sign, the digits, and
// one more blank (" 7 ").
std::string NumberText(int number);

// The running count of the loading panel, at row 10 from column 42 and
// always inside the panel, however many digits it has.
void ShowLoadingCount(Screen& s, int count);

}  // namespace zel
