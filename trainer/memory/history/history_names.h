// The names of the files in the history folder: each device's own file,
// ID.his (ID: 16 lowercase hex digits), and the copies a sync engine sets
// aside when that file changed in two places at once: Syncthing's
// "ID.sync-conflict-DATE-TIME-DEVICE.his", Nextcloud's and Dropbox's
// "ID (conflicted copy ...).his" and "ID (NAME's conflicted copy ...).his".
// Beside them, "ID.page-conflict-DATE-TIME.his": a device's history taken in
// from the web page's zip where it differed from the file here (no file is
// rewritten). A copy is the same device's history: its readers merge it
// with the file by content.
#pragma once

#include <optional>
#include <string_view>

namespace zel {

inline constexpr std::string_view kHistorySuffix = ".his";

// Whether `id` has the form a device's identity has.
bool ValidDeviceId(std::string_view id);

struct HistoryFileName {
  std::string_view device;  // the 16 hex digits
  enum class Copy {
    None,        // the device's own file
    SyncEngine,  // a sync engine's conflict copy: two machines wrote the file
    Taken,       // taken in beside the file from the page's zip
  } copy = Copy::None;
  bool ConflictCopy() const { return copy != Copy::None; }
};

// The copy's mark a taken history gets: ".page-conflict-" and the time.
inline constexpr std::string_view kTakenCopyMark = ".page-conflict-";

// What a name inside the history folder is: a device's file, a conflict
// copy of one, or (nothing) neither.
std::optional<HistoryFileName> ParseHistoryFileName(std::string_view file);

}  // namespace zel
