// The four word-list flows of the file-management menu. Each ends by going
// to FileManagementMenu.
#pragma once

#include "trainer/shell/trainer.h"

namespace zel {

void MakeNewList(Trainer& t);  // key 1; also the new-list name prompt entry point
void EditList(Trainer& t);     // key 2
void AddToList(Trainer& t);    // key 3
void ViewList(Trainer& t);     // key 4

}  // namespace zel
