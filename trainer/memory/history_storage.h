// What the answer history needs from its host: the history file in the
// lists' folder (read in pieces, appended to), a note kept outside that
// folder of answers that could not be recorded, and the clock. The memory
// module reaches the host only through these, so it runs headless in tests
// and on other hosts.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "trainer/memory/utc_time.h"

namespace zel {

enum class HistoryRead {
  Read,        // the file was read (also when it is empty)
  Missing,     // there is no history yet
  NotAFile,    // the name is taken by a folder or another kind of file
  Unreadable,  // it exists but cannot be read (permissions, an I/O error)
};

class HistoryStorage {
 public:
  virtual ~HistoryStorage() = default;
  // Hands the file's bytes to `piece` in order, a piece at a time.
  virtual HistoryRead Read(const std::function<void(std::string_view piece)>& piece) = 0;
  // Appends `line` with one write, creating the file when it is missing (then
  // `header` goes before the line in the same write) and starting a new line
  // first when the file ends inside one (a line torn by a kill). Never waits
  // on anything but the disk; false when the bytes could not be written,
  // and then nothing of them is left in the file.
  virtual bool Append(std::string_view line, std::string_view header) = 0;
  // The time since which answers were not recorded, kept where the history
  // is not (its folder may be full or read-only); the earliest time stays.
  virtual void NoteUnrecorded(UtcSeconds since) = 0;
  virtual std::optional<UtcSeconds> UnrecordedNote() = 0;
  virtual void ClearUnrecordedNote() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual UtcSeconds Now() = 0;
};

}  // namespace zel
