// Reading one line typed at the cursor, with echo: printable characters are
// added while they fit on the row, Backspace takes the last one away, Enter
// ends the line. Other keys are ignored.
#pragma once

#include <string>

#include "screen/console.h"

namespace zel {

// The typed line, without blanks at its start or end.
std::string ReadTypedLine(Console& console);

}  // namespace zel
