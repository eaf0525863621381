// Going to a named entry point of the trainer. A screen that goes elsewhere
// throws a Transfer; one loop at the top of the trainer (and one inside a
// testing visit, for TestDispatch) catches it and enters that place. So a
// failure never returns into the operation that failed, and no flow passes
// flags back up through its callers.
#pragma once

namespace zel {

enum class EntryPoint { MainMenu, FileManagementMenu, TestDispatch, NewListPrompt };

struct Transfer {
  EntryPoint to;
};

[[noreturn]] inline void GoTo(EntryPoint to) { throw Transfer{to}; }

}  // namespace zel
