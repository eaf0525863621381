// What the answer history needs from its host: the history files in the
// lists' folder (each device's own file, and the single file of older
// versions; read forward in pieces), the device's own file to append to, a
// note kept outside that folder of answers that could not be recorded, and
// the clock. The memory module reaches the host only through these, so it
// runs headless in tests and on other hosts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trainer/memory/history/utc_time.h"

namespace zel {

enum class HistoryRead {
  Read,        // the file was read (also when it is empty)
  Missing,     // there is no such file
  NotAFile,    // the name is taken by a folder, a link or another kind of file
  Linked,      // a file with a second name (a hard link): never read or written
  Unreadable,  // it exists but cannot be read (permissions, an I/O error)
};

// One history file open for reading.
class HistoryPieces {
 public:
  virtual ~HistoryPieces() = default;
  // The next piece of the file's bytes, valid until the next call; empty at
  // the end of the file or when reading failed.
  virtual std::string_view Next() = 0;
  // Whether reading stopped at an error rather than at the end.
  virtual bool Failed() const = 0;
};

// How this device's identity stands, for the review and progress screens.
struct IdentityStatus {
  enum class State {
    Kept,      // as it should be (or not made yet: it is made with the first answer)
    Repaired,  // it was damaged or a link, and a new identity is kept in its place
    Unkept,    // none can be kept: the answers go to a file named from the host's
               // name, which another machine may share
  };
  State state = State::Kept;
  std::string why;  // what was wrong, as a few words ("was damaged")
  bool operator==(const IdentityStatus&) const = default;
};

class HistoryStorage {
 public:
  virtual ~HistoryStorage() = default;
  // The names (relative to the lists' folder) of every history file there:
  // "zelvora.his" when it exists, and "history/NAME.his" for each device's
  // file. A name taken by something that is not a file is listed too (and
  // "history" itself when that is not a folder), so its reader can say so.
  virtual std::vector<std::string> HistoryNames() = 0;
  // Opens one of them: Read with `pieces` set, or why not.
  virtual HistoryRead Open(const std::string& name, std::unique_ptr<HistoryPieces>& pieces) = 0;
  // The name of this device's own file, which Append writes; nothing while
  // the device has no identity yet (it has no file then either).
  virtual std::optional<std::string> OwnName() = 0;
  // Appends `line` to this device's own file with one write, creating the
  // file when it is missing (then `header` goes before the line in the same
  // write) and starting a new line first when the file ends inside one (a
  // line torn by a kill). Never waits on anything but the disk and another
  // program's append; false when the bytes could not be written.
  virtual bool Append(std::string_view line, std::string_view header) = 0;
  // How this device's identity stands; a damaged or linked identity is
  // replaced now where its folder can be written.
  virtual IdentityStatus CheckIdentity() = 0;
  // A new identity for this device, which shares its identity with another
  // machine (another wrote as this one): the new own file's name, or
  // nothing when no new identity can be kept (then `why` says why).
  virtual std::optional<std::string> RenewIdentity(std::string& why) = 0;
  // The time since which answers were not recorded, kept where the history
  // is not (its folder may be full or read-only); the earliest time stays.
  virtual void NoteUnrecorded(UtcSeconds since) = 0;
  virtual std::optional<UtcSeconds> UnrecordedNote() = 0;
  virtual void ClearUnrecordedNote() = 0;
  // The note of the last fit of the memory's weights to this folder's
  // history (memory_fit.h), kept where the device's own state is; a host
  // without a place for it keeps none, and the fit is made again.
  virtual std::optional<std::string> FitNote() { return std::nullopt; }
  virtual void KeepFitNote(std::string_view /*note*/) {}
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual UtcSeconds Now() = 0;
};

}  // namespace zel
