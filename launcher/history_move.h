// The trainer's history of answers moved with the lists: after the copy of
// the lists, each file of the source drive's history/ is taken into the
// target drive's history/ by content, as the web page's zip is taken in. A
// file the target lacks is added; one that only grew since the target's
// copy is appended to it; one the target already holds changes nothing;
// one that differs otherwise (the same device answered on both drives)
// goes beside the target's as a conflict copy, which every reader merges
// with it. No answer either drive holds is lost, and none counts twice.
#pragma once

#include <string>
#include <vector>

namespace zel {

struct HistoryMove {
  // The report's lines, as the copy's report goes on.
  std::vector<std::string> lines;
  // A file was left or kept beside another: the report stays until a key.
  bool noteworthy = false;
};

// Takes the history of the lists' folder `source` into the lists' folder
// `target` (`targetDrive` names it in the report). Nothing when either is
// no folder, when they are one folder, or when `source` has no history.
HistoryMove MoveHistory(const std::string& source, const std::string& target, char targetDrive);

}  // namespace zel
