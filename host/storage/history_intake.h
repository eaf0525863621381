// Taking a device's history from elsewhere (the web page's zip) into the
// lists' folder without rewriting any file: a history the folder lacks is
// added; one the folder's file already holds changes nothing; one that only
// grew from the folder's file is appended to it under its lock (as the
// trainer appends); any other goes beside it as ID.page-conflict-TIME.his,
// which every reader merges with the file by content.
#pragma once

#include <string>
#include <string_view>

#include "trainer/memory/history/utc_time.h"

namespace zel {

struct HistoryIntake {
  enum class Kind { Added, Extended, AlreadyHeld, KeptBeside, Refused } kind = Kind::Refused;
  long long lines = 0;  // the lines the folder did not hold
  std::string copy;     // KeptBeside: the copy's name ("history/...")
  std::string why;      // Refused: why
};

// Whether a name (relative to the lists' folder) is in the history folder.
bool InHistoryFolder(std::string_view name);

// "20261224-101010": the time (UTC) a copy put beside a file is named by.
std::string CopyStamp(UtcSeconds now);

// Takes `bytes` as the history `name` ("history/ID.his", or a conflict copy
// of one) into the lists' folder `folder`; `now` dates a copy put beside.
HistoryIntake TakeInHistory(const std::string& folder, std::string_view name,
                            std::string_view bytes, UtcSeconds now);

}  // namespace zel
