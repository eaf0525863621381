// Two copies of one list made one: what a sync engine leaves when two
// devices changed a list between syncs (the list and its conflict copy).
// The merged list holds every pair of the list in its order, then every pair
// of the copy that the list does not hold, in the copy's order. A pair is
// its two expressions exactly: the same English with another Russian (a pair
// edited on one device) is kept in both forms.
#pragma once

#include <vector>

#include "wordfile/word_list.h"

namespace zel::zellist {

struct MergedLists {
  WordList list;
  std::vector<WordEntry> added;  // the copy's pairs that were added, in order
};

MergedLists MergeLists(const WordList& list, const WordList& copy);

}  // namespace zel::zellist
