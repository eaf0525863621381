// Short names for lists whose names the trainer can neither show nor take
// whole: every name prompt takes at most 8 characters before ".rus", and
// the listing's cells show no more, while a sync engine's conflict copy
// (verbs.sync-conflict-20261226-021500-ABCDEFG.rus) or a list made
// elsewhere may have a longer name. Each such list gets a short name of its
// own, which the listing shows and which opens it when typed: the name of
// the list a conflict copy belongs to (else the list's own first
// characters), cut to leave room for "~" and a number.
//
//   verbs.sync-conflict-20261226-021500-ABCDEFG.rus   verbs~1.rus
//   verbs (conflicted copy 2026-12-26 021500).rus     verbs~2.rus
//   irregularverbs.rus                                irregu~1.rus
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct ShortListName {
  std::string shortName;  // with the list's extension as the folder has it
  std::string name;
};

// The short names of the lists among `names` (the CP437 names of a folder,
// in any order) that need one. The number counts from 1 among lists whose
// short names would otherwise be alike, in the listing's order (by name,
// without regard to ASCII case), and skips every short name that is a name
// of the folder, so that a short name reaches one list only.
std::vector<ShortListName> ShortListNames(const std::vector<std::string>& names);

// The name among `names` that `typed` stands for as a short name, without
// regard to ASCII case; a marks file's name ("verbs~1.str") stands for the
// marks file of the list that the short name reaches. Empty for none.
std::string NameForShortName(std::string_view typed, const std::vector<std::string>& names);

}  // namespace zel
