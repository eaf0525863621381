// Conflict copies on the review and progress screens: a sync engine's copy
// of a list (verbs.sync-conflict-....rus) is the same list as another
// device had it, not a list of its own, so its pairs are counted under the
// list it belongs to.
#pragma once

#include <string>
#include <vector>

#include "host/files/files.h"
#include "trainer/memory/review_plan.h"

namespace zel {

// Puts the pairs of each conflict copy among `lists` (named as the folder,
// or a name prompt, names them) into the list it is a copy of, each pair
// once, after the list's own; a copy whose list is not among them stands
// under the list's name. Adds a notice for each list that has copies.
void CountCopiesUnderTheirLists(Files& files, std::vector<NamedList>& lists,
                                std::vector<std::string>& notices);

}  // namespace zel
