// The message for a word list that ends inside an entry (an odd number of
// fields, or a comma followed by a final line end) or holds a byte 0. Every
// loader of lists shows it instead of reading past the end of the file (or
// on past the byte 0); the file is left as it was.
#pragma once

#include "trainer/shell/trainer.h"
#include "wordfile/field_reader.h"

namespace zel {

// Closes every open file, shows the message and, on Esc, goes to
// `destination` (FileManagementMenu for the list flows, TestDispatch for a
// testing visit).
[[noreturn]] void ShowDamagedList(Trainer& t, EntryPoint destination);

// The same kind of message for a list that holds the lines a version
// control system leaves in a file it could not merge (<<<<<<<, =======,
// >>>>>>>): read as pairs, the two sides and the marker lines would pass
// for a list. It names the cause and where the guide says what to do.
[[noreturn]] void ShowConflictMarks(Trainer& t, EntryPoint destination);

// Whether a list read to its end (or to where it ends inside an entry)
// holds those lines; shows the message and goes to `destination` if so.
void RefuseConflictMarks(Trainer& t, const FieldReading& reading, EntryPoint destination);

// The same kind of message for a list that holds an expression longer than
// a list field is kept (kMaxFieldLength): editing it would write it back
// cut, so the edit flow refuses it and leaves the file as it was. Esc goes
// to FileManagementMenu.
[[noreturn]] void ShowTooLongToEdit(Trainer& t);

}  // namespace zel
