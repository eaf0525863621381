// The lock a writing flow holds on its list (fileName) from before it
// reads or empties the list until it goes back to the menu, so that a
// second program never writes the same list at the same time.
#pragma once

#include "host/files/file_lock.h"
#include "trainer/shell/trainer.h"

namespace zel {

// Takes the lock on t.fileName. When another program holds it, closes every
// file, shows "The file NAME is in use by another program." and on Esc goes
// to FileManagementMenu; the list is not touched. A list that does not
// exist fails as opening it does (code 53).
[[nodiscard]] FileLock LockListForWriting(Trainer& t);

// The same message, for a list that another program (one that takes no
// lock) removed or replaced while this one was writing it: the pair in
// hand is not written, since it would be lost with the old file.
[[noreturn]] void ShowListInUse(Trainer& t);

}  // namespace zel
