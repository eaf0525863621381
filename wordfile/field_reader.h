// Reading word-list files: the field reader that every reader of lists (and
// the converter) uses, the more-fields test, and the reading of one whole
// entry, which tells a file that ends inside an entry apart from the rest.
#pragma once

#include <string>
#include <string_view>

#include "host/files.h"
#include "wordfile/word_list.h"

namespace zel {

// The next field from the read position. Fails with kReadPastEnd (through
// the files' handler) when the file ends before a field begins.
std::string ReadField(Files& files, FileId file);

// Whether the file has more fields: its read position is not at its end.
bool HasMoreFields(Files& files, FileId file);

enum class EntryRead { Complete, EndsInsideEntry };

// Reads the English and then the Russian field of the next entry; call it
// only when HasMoreFields. A file that ends before either field begins (an
// odd number of fields, or a comma followed by a final line end) is
// reported as EndsInsideEntry instead of failing, so that every loader can
// show one message for a damaged list; `entry` is then incomplete.
EntryRead ReadEntry(Files& files, FileId file, WordEntry& entry);

// Whether appending `next` to an expression would make it begin (after its
// blanks) with a double quote, which the reader takes as the start of a
// quoted field: written unquoted, such an expression would not read back.
// The entry screen refuses that character.
bool WouldOpenQuotedField(std::string_view expression, char next);

}  // namespace zel
