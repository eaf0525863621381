// The stress marks of two copies of one list made one, as zellist merge
// joins a list and its conflict copy, or a marks file and its conflict
// copy: no mark that either side has is lost, and each pair that the two
// mark otherwise is reported.
#pragma once

#include <vector>

#include "stress/stress_table.h"
#include "wordfile/word_list.h"

namespace zel::zellist {

// A pair that both sides mark, each otherwise.
struct MarksDiffer {
  WordEntry pair;
  stress::StressPositions kept, other;
  bool added;  // a pair added from the copy, which keeps the copy's marks
};

struct JoinedMarks {
  stress::StressFileText text;
  std::vector<MarksDiffer> differ;
  int fromCopy = 0;  // pairs marked by the copy alone, now marked
  int pairs = 0;     // marked pairs in all
};

// The marks of the merged list `pairs`, of which the first `listCount` are
// the list's own and the rest were added from the copy: each pair takes
// the marks one side has; where both mark it otherwise, the list's own
// pair keeps the list's and an added pair the copy's, and the pair is
// reported. Then every other marked pair of either side, in its order, so
// that a mark is kept for a pair that comes back (and a copy's marks file
// can go once merged). With no pairs, the marks files alone are joined.
JoinedMarks JoinMarks(const std::vector<WordEntry>& pairs, size_t listCount,
                      const std::vector<stress::MarkedPair>& listMarks,
                      const std::vector<stress::MarkedPair>& copyMarks);

}  // namespace zel::zellist
