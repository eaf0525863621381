// The merged history's answers as the scheduler replays them and the fit
// learns from them: each answer's card by number (cards numbered in the
// order they first appear; a card renamed into another answers under the
// other's number), its day and its verdict, in the merged order.
#pragma once

#include <cstdint>
#include <vector>

#include "trainer/memory/history/utc_time.h"

namespace zel {

struct LoggedAnswer {
  uint32_t card = 0;
  UtcDay day = 0;
  bool right = false;
};

using AnswerLog = std::vector<LoggedAnswer>;

}  // namespace zel
