// Who this device is to the answer history: an identity made on first use
// and kept in the user's state folder, outside the synced lists' folder, so
// that every device appends only to its own history file. The identity is
// 16 random lowercase hex digits (the file's name) and a readable name the
// user may set (the host's name until then).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "trainer/memory/history/device_name.h"
#include "trainer/memory/history/history_names.h"
#include "trainer/memory/history/history_storage.h"

namespace zel {

struct DeviceIdentity {
  std::string id;
  std::string name;
};

// FNV-1a of `text`: a hash that stays the same from run to run, for names
// made from what the program knows of this device and its folders.
uint64_t Fnv1a(std::string_view text);

// How the identity file in a state folder was found.
enum class IdentityFile {
  Read,        // a regular file of one name holding an identity
  Missing,     // none was made yet
  Damaged,     // it holds no identity
  Linked,      // a symbolic link, a file of several names, or not a file
  Unreadable,  // it cannot be read
};

// The identity kept in `stateFolder`, or why there is none.
IdentityFile ReadIdentityFile(const std::string& stateFolder, DeviceIdentity& identity);
// The identity kept in `stateFolder`, or nothing when none can be read.
std::optional<DeviceIdentity> ReadDeviceIdentity(const std::string& stateFolder);

struct EnsuredIdentity {
  DeviceIdentity identity;
  IdentityStatus status;
};

// The identity kept in `stateFolder`, made there when there is none (two
// programs that make one at once agree on the first that lands); with
// `name`, that readable name is kept in it from now on. A damaged or linked
// identity file is replaced by a new identity (a link is never written
// through). Where no identity can be kept, one made from the host's name
// and the user's number, which stays the same from run to run but which
// another machine may share: the status says so, and why.
EnsuredIdentity EnsureDeviceIdentity(const std::string& stateFolder,
                                     const std::optional<std::string>& name);

// A new identity in place of the one kept in `stateFolder` (two machines
// were found to share it), with the same readable name.
EnsuredIdentity RenewDeviceIdentity(const std::string& stateFolder, const DeviceIdentity& old);

}  // namespace zel
