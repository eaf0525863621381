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

#include "trainer/memory/device_name.h"

namespace zel {

struct DeviceIdentity {
  std::string id;
  std::string name;
};

// Whether `id` has the form an identity's id has.
bool ValidDeviceId(std::string_view id);

// FNV-1a of `text`: a hash that stays the same from run to run, for names
// made from what the program knows of this device and its folders.
uint64_t Fnv1a(std::string_view text);

// The identity kept in `stateFolder`, or nothing when none was made yet.
std::optional<DeviceIdentity> ReadDeviceIdentity(const std::string& stateFolder);

// The identity kept in `stateFolder`, made there when there is none (two
// programs that make one at once agree on the first that lands); with
// `name`, that readable name is kept in it from now on. Where no state
// folder can be written, an identity made from the host's name and the
// user's number, which stays the same from run to run.
DeviceIdentity EnsureDeviceIdentity(const std::string& stateFolder,
                                    const std::optional<std::string>& name);

}  // namespace zel
