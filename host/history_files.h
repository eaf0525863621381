// The answer history on a POSIX host: the file zelvora.his in the lists'
// folder, the note of unrecorded answers in the user's state folder, and
// the clock (which ZELVORA_NOW can set for tests).
#pragma once

#include <optional>
#include <string>

#include "trainer/memory/history_storage.h"

namespace zel {

class PosixHistoryStorage : public HistoryStorage {
 public:
  // `folder`: the lists' folder. `noteFolder`: where the note of unrecorded
  // answers goes (StateFolder() unless a test names another).
  PosixHistoryStorage(std::string folder, std::string noteFolder);

  HistoryRead Read(const std::function<void(std::string_view)>& piece) override;
  bool Append(std::string_view line, std::string_view header) override;
  void NoteUnrecorded(UtcSeconds since) override;
  std::optional<UtcSeconds> UnrecordedNote() override;
  void ClearUnrecordedNote() override;

 private:
  std::string path_;
  std::string folderPath_;
  std::string noteFolder_;
  std::string NotePath() const;
};

// $XDG_STATE_HOME/zelvora, or ~/.local/state/zelvora.
std::string StateFolder();

class SystemClock : public Clock {
 public:
  explicit SystemClock(std::optional<UtcSeconds> fixed = std::nullopt) : fixed_(fixed) {}
  UtcSeconds Now() override;

 private:
  std::optional<UtcSeconds> fixed_;
};

// The clock the environment asks for: ZELVORA_NOW (an ISO 8601 time) when it
// is set and not empty, else the system's. Nothing, with `error` set, when
// ZELVORA_NOW is not a time.
std::optional<SystemClock> ClockFromEnvironment(std::string& error);

// Whether ZELVORA_NO_HISTORY is set and not empty.
bool HistoryOffInEnvironment();

}  // namespace zel
