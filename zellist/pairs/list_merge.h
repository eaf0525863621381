// Two copies of one list made one: what a sync engine leaves when two
// devices changed a list between syncs (the list and its conflict copy).
// The merged list holds every pair of the list in its order, then every pair
// of the copy that the list does not hold, in the copy's order. A pair is
// its two expressions exactly: the same English with another Russian (a pair
// edited on one device) is kept in both forms.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wordfile/word_list.h"

namespace zel::zellist {

struct MergedLists {
  WordList list;
  std::vector<WordEntry> added;  // the copy's pairs that were added, in order
};

MergedLists MergeLists(const WordList& list, const WordList& copy);

// How `other` differs from `list`, in a few words (UTF-8) that name each
// side as given: "the zip's holds 2 pairs the list lacks (moth, bee), and
// the list holds 1 pair the zip's lacks (ant)", up to three pairs by their
// English; or, for the same pairs, "the same pairs in another order" or
// "the same pairs".
std::string ListDifference(const WordList& list, const WordList& other, std::string_view listSide,
                           std::string_view otherSide);

}  // namespace zel::zellist
