// Reading word-list files: the field reader that every reader of lists (and
// the converter) uses, and the more-fields test.
#pragma once

#include <string>

#include "host/files.h"

namespace zel {

// The next field from the read position. Fails with kReadPastEnd (through
// the files' handler) when the file ends before a field begins.
std::string ReadField(Files& files, FileId file);

// Whether the file has more fields: its read position is not at its end.
bool HasMoreFields(Files& files, FileId file);

}  // namespace zel
