// Conflict copies: the names under which sync engines, git's merge tool and
// this suite's own programs keep a version of a list (or of its marks file)
// that could not take the file's own name, and the file each belongs to.
//
//   Syncthing   verbs.sync-conflict-20261226-021500-ABCDEFG.rus
//   the page    verbs.page-conflict-20261226-021500.rus
//   the trainer verbs.trainer-conflict-20261226-021500.rus (and zellist's)
//   Nextcloud   verbs (conflicted copy 2026-12-26 021500).rus
//   Dropbox     verbs (Anna's conflicted copy 2026-12-26).rus
//   git         verbs_REMOTE_4711.rus (and _LOCAL_, _BASE_, _BACKUP_)
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace zel {

// The name of the file that `name` is a conflict copy of, with the copy's
// extension ("verbs.sync-conflict-20261226-021500-ABCDEFG.str" gives
// "verbs.str"); empty when `name` is no conflict copy.
std::string ConflictCopyOf(std::string_view name);

// The name a program of this suite (`maker`: "trainer", "zellist") gives
// its own version of the list `listName` when the list changed on the disk
// under it: "verbs.trainer-conflict-20261226-021500.rus", in local time as
// sync engines write theirs. Attempts after the first (for a name taken)
// add a number: "verbs.trainer-conflict-20261226-021500-2.rus".
std::string OwnConflictCopyName(std::string_view listName, std::string_view maker, std::time_t when,
                                int attempt = 1);

}  // namespace zel
