// Until the word-list flows exist, their menu keys return to the menu.
#include "trainer/wordlists/flows.h"

namespace zel {

void MakeNewList(Trainer&) { GoTo(EntryPoint::FileManagementMenu); }
void EditList(Trainer&) { GoTo(EntryPoint::FileManagementMenu); }
void AddToList(Trainer&) { GoTo(EntryPoint::FileManagementMenu); }
void ViewList(Trainer&) { GoTo(EntryPoint::FileManagementMenu); }

}  // namespace zel
