// The answer history on a POSIX host: each device's file history/ID.his in
// the lists' folder (and the single zelvora.his of older versions, read
// only), the device's identity, the note of unrecorded answers and the note
// of the memory's last fit (fit_notes.cpp) in the user's state folder, and
// the clock (which ZELVORA_NOW can set for tests).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/storage/device_identity.h"
#include "trainer/memory/history/history_storage.h"

namespace zel {

// The steps of an append a test can make fail.
enum class HistoryStep { Write, Sync };

class PosixHistoryStorage : public HistoryStorage {
 public:
  // `folder`: the lists' folder. `stateFolder`: where the device's identity
  // and the note of unrecorded answers go (StateFolder() unless a test names
  // another; empty: no note, and an identity made from the host's name).
  // `deviceName`: the readable name to keep in the identity.
  PosixHistoryStorage(std::string folder, std::string stateFolder,
                      std::optional<std::string> deviceName = std::nullopt);

  std::vector<std::string> HistoryNames() override;
  HistoryRead Open(const std::string& name, std::unique_ptr<HistoryPieces>& pieces) override;
  std::optional<std::string> OwnName() override;
  bool Append(std::string_view line, std::string_view header) override;
  IdentityStatus CheckIdentity() override;
  std::optional<std::string> RenewIdentity(std::string& why) override;
  void NoteUnrecorded(UtcSeconds since) override;
  std::optional<UtcSeconds> UnrecordedNote() override;
  void ClearUnrecordedNote() override;
  std::optional<std::string> FitNote() override;
  void KeepFitNote(std::string_view note) override;

  // The device's own file, its identity made when there is none.
  std::string OwnFile();
  // Tests only: an errno that the step fails with (0: it runs).
  void SetFaultHook(std::function<int(HistoryStep)> hook) { faultHook_ = std::move(hook); }

 private:
  const DeviceIdentity& Identity();
  std::string folder_;
  std::string folderPath_;
  std::string stateFolder_;
  std::optional<std::string> deviceName_;
  std::optional<DeviceIdentity> identity_;
  IdentityStatus identityStatus_;
  bool nameToWrite_ = false;
  std::function<int(HistoryStep)> faultHook_;
  std::string NotePath() const;
  std::string FitNotePath() const;
};

// The history folder inside the lists' folder (the descriptor `lists`),
// not followed when it is a link; made when `make` and it is missing. -1
// with errno set otherwise.
int OpenHistoryFolder(int lists, bool make);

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
