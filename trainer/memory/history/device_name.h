// The readable name a device's history file is known by (--device-name).
#pragma once

#include <string>
#include <string_view>

namespace zel {

inline constexpr size_t kMostDeviceNameBytes = 40;

// The reason a name is refused (empty, longer than 40 bytes, or holding a
// control character), or empty when it is taken.
inline std::string CheckDeviceName(std::string_view name) {
  if (name.empty() || name.size() > kMostDeviceNameBytes) {
    return "--device-name needs a name of 1 to 40 bytes";
  }
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) return "--device-name takes no control characters";
  }
  return {};
}

}  // namespace zel
