// The names of the files in the history folder: each device's own file,
// ID.his (ID: 16 lowercase hex digits), and the copies a sync engine sets
// aside when that file changed in two places at once: Syncthing's
// "ID.sync-conflict-DATE-TIME-DEVICE.his", Nextcloud's and Dropbox's
// "ID (conflicted copy ...).his" and "ID (NAME's conflicted copy ...).his".
// A copy is the same device's history: its readers merge it with the file
// by content.
#pragma once

#include <optional>
#include <string_view>

namespace zel {

inline constexpr std::string_view kHistorySuffix = ".his";

// Whether `id` has the form a device's identity has.
bool ValidDeviceId(std::string_view id);

struct HistoryFileName {
  std::string_view device;  // the 16 hex digits
  bool conflictCopy = false;
};

// What a name inside the history folder is: a device's file, a conflict
// copy of one, or (nothing) neither.
std::optional<HistoryFileName> ParseHistoryFileName(std::string_view file);

}  // namespace zel
