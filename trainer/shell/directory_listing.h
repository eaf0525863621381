// The two screens that every list-name prompt shares: the hint lines, and
// the listing of the word lists in the current directory.
#pragma once

#include <string>
#include <vector>

#include "host/files/files.h"
#include "trainer/shell/trainer.h"

namespace zel {

void ShowFileNameHints(Trainer& t);
// Returns when the user presses Esc; a directory without lists fails with
// code 53 through the handler in force. More lists than the screen holds
// (80) are shown 80 to a page, PgDn (or Enter) and PgUp turning the pages.
void ShowWordListDirectory(Trainer& t);

// One 18-column cell of the listing: the name without its extension in 8
// columns, the extension with its dot in 4, then 6 blanks or "<DIR> ".
// A name longer than 8 is cut to 7 characters and "~".
std::string ListingCell(const DirectoryEntry& entry);

// The cells of the listing, a list with a long name (a sync engine's
// conflict copy) under its short name, which the name prompts take.
std::vector<std::string> ListingCells(const std::vector<DirectoryEntry>& entries);

}  // namespace zel
