// What a flow that writes a list again does when the list changed on the
// disk under it (a sync engine brought another device's version, another
// program replaced it): the list stays as the disk has it, and the flow's
// own version goes beside it as a conflict copy.
#pragma once

#include "host/files/files.h"
#include "trainer/shell/trainer.h"

namespace zel {

// Gives the open replacement of t.fileName, which could not take the
// list's place, a conflict copy's name of its own; then closes every file,
// shows which list changed and the copy's short name, and on Esc goes to
// FileManagementMenu.
[[noreturn]] void KeepConflictCopy(Trainer& t, FileId replacement);

}  // namespace zel
