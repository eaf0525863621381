// The device identity file: "$STATE/device", two lines "id HEX" and
// "name TEXT". It is written to a temporary file and put in place without
// replacing one, so that a reader never sees half of it and two first runs
// at once keep one.
#include "host/storage/device_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/files/plain_writes.h"
#include "host/files/rename_no_replace.h"

namespace zel {
namespace {

constexpr size_t kIdDigits = 16;

std::string Hex(uint64_t value) {
  char text[kIdDigits + 1];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// 8 random bytes from the system (the browser's crypto in the web page).
bool RandomWord(uint64_t& value) {
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read8 = read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
  close(fd);
  return read8;
}

std::string HostName() {
#ifdef __EMSCRIPTEN__
  return "web browser";
#endif
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !*name) return "this device";
  std::string text(name);
  if (text.size() > kMostDeviceNameBytes) text.resize(kMostDeviceNameBytes);
  return CheckDeviceName(text).empty() ? text : "this device";
}

// The identity of a device without a state folder: FNV-1a of the host's
// name and the user's number.
DeviceIdentity SteadyIdentity() {
  const std::string host = HostName();
  return {Hex(Fnv1a(host + "\n" + std::to_string(getuid()))), host};
}

std::string Text(const DeviceIdentity& d) { return "id " + d.id + "\nname " + d.name + "\n"; }

std::optional<DeviceIdentity> Parse(std::string_view text) {
  DeviceIdentity d;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.substr(0, 3) == "id ") d.id = line.substr(3);
    if (line.substr(0, 5) == "name ") d.name = line.substr(5);
  }
  if (!ValidDeviceId(d.id)) return std::nullopt;
  if (!CheckDeviceName(d.name).empty()) d.name = HostName();
  return d;
}

// Writes `d` as `path`: replacing what is there, or (with `exclusive`) only
// when nothing is. False when it did not land.
bool Store(const std::string& path, const DeviceIdentity& d, bool exclusive) {
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, Text(d)) && fsync(fd) == 0;
  close(fd);
  bool placed = false;
  if (written) {
    // (Without replacing even where the file system makes no hard links,
    // as the page's in the browser: there a failed link left every page
    // with the one identity made from the host's name.)
    placed = exclusive ? RenameWithoutReplacing(AT_FDCWD, temporary.c_str(), path.c_str()) == 0
                       : rename(temporary.c_str(), path.c_str()) == 0;
  }
  unlink(temporary.c_str());
  return placed;
}

}  // namespace

uint64_t Fnv1a(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

bool ValidDeviceId(std::string_view id) {
  if (id.size() != kIdDigits) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::optional<DeviceIdentity> ReadDeviceIdentity(const std::string& stateFolder) {
  if (stateFolder.empty()) return std::nullopt;
  const std::string path = stateFolder + "/device";
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  char text[256];
  ssize_t n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = read(fd, text, sizeof text);
  close(fd);
  if (n <= 0) return std::nullopt;
  return Parse(std::string_view(text, static_cast<size_t>(n)));
}

DeviceIdentity EnsureDeviceIdentity(const std::string& stateFolder,
                                    const std::optional<std::string>& name) {
  std::optional<DeviceIdentity> known = ReadDeviceIdentity(stateFolder);
  if (!known) {
    DeviceIdentity made;
    uint64_t random = 0;
    if (stateFolder.empty() || !MakeFolders(stateFolder) || !RandomWord(random)) {
      DeviceIdentity steady = SteadyIdentity();
      if (name) steady.name = *name;
      return steady;
    }
    made.id = Hex(random);
    made.name = name ? *name : HostName();
    Store(stateFolder + "/device", made, true);
    // The one that landed, this one or another program's.
    known = ReadDeviceIdentity(stateFolder);
    if (!known) {
      DeviceIdentity steady = SteadyIdentity();
      if (name) steady.name = *name;
      return steady;
    }
  }
  if (name && known->name != *name) {
    known->name = *name;
    Store(stateFolder + "/device", *known, false);
  }
  return *known;
}

}  // namespace zel
