// The device identity file: "$STATE/device", two lines "id HEX" and
// "name TEXT". It is written to a temporary file and renamed into place
// without replacing, so that a reader never sees half of it and two first
// runs at once keep one;
// one that is damaged or a link is replaced by renaming a new one over it,
// which replaces the link itself and never writes through it.
#include "host/storage/device_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

// The identity of a device that can keep none: FNV-1a of the host's name
// and the user's number.
DeviceIdentity SteadyIdentity(const std::optional<std::string>& name) {
  const std::string host = HostName();
  return {Hex(Fnv1a(host + "\n" + std::to_string(getuid()))), name ? *name : host};
}

EnsuredIdentity Unkept(const std::optional<std::string>& name, std::string why) {
  return {SteadyIdentity(name), {IdentityStatus::State::Unkept, std::move(why)}};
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

// Writes `d` as `path`: replacing what is there (a damaged file or a link
// itself, never what a link names), or (with `exclusive`) only when nothing
// is. Nothing when it landed, else why not.
std::optional<std::string> Store(const std::string& path, const DeviceIdentity& d, bool exclusive) {
  const std::string temporary = path + ".tmp" + std::to_string(getpid());
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return std::string(std::strerror(errno));
  const bool written = WriteAll(fd, Text(d)) && fsync(fd) == 0;
  const int writeError = errno;
  close(fd);
  std::optional<std::string> why;
  if (!written) {
    why = std::strerror(writeError);
  } else if (exclusive) {
    // Without replacing, also where there are no hard links (the web
    // page's file system): two first runs at once keep the first.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int error = fd < 0 ? errno
                             : RenameWithoutReplacing(fd, temporary.c_str() + slash + 1,
                                                      path.c_str() + slash + 1);
    if (fd >= 0) close(fd);
    if (error) why = std::strerror(error);
  } else if (rename(temporary.c_str(), path.c_str()) != 0) {
    why = std::strerror(errno);
  }
  unlink(temporary.c_str());
  return why;
}

std::string IdentityPath(const std::string& stateFolder) { return stateFolder + "/device"; }

// A new random identity kept in `stateFolder` (over what is there when
// `replace`), and the one that landed: this one or another program's.
EnsuredIdentity MakeIdentity(const std::string& stateFolder, const std::optional<std::string>& name,
                             bool replace, IdentityStatus status) {
  uint64_t random = 0;
  if (!MakeFolders(stateFolder)) {
    return Unkept(name, "its folder cannot be made (" + std::string(std::strerror(errno)) + ")");
  }
  if (!RandomWord(random)) return Unkept(name, "the system gave no random number");
  const DeviceIdentity made{Hex(random), name ? *name : HostName()};
  const std::optional<std::string> why = Store(IdentityPath(stateFolder), made, !replace);
  DeviceIdentity landed;
  if (ReadIdentityFile(stateFolder, landed) != IdentityFile::Read) {
    return Unkept(name, "it cannot be written (" + why.value_or("it does not stay") + ")");
  }
  return {landed, status};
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

IdentityFile ReadIdentityFile(const std::string& stateFolder, DeviceIdentity& identity) {
  if (stateFolder.empty()) return IdentityFile::Missing;
  const std::string path = IdentityPath(stateFolder);
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? IdentityFile::Missing : IdentityFile::Unreadable;
  }
  // A link or a second name could be another device's identity, or one
  // that another user or a synced folder shares.
  if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return IdentityFile::Linked;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? IdentityFile::Linked : IdentityFile::Unreadable;
  char text[256];
  ssize_t n = -1;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
    n = read(fd, text, sizeof text);
  }
  close(fd);
  if (n < 0) return IdentityFile::Unreadable;
  std::optional<DeviceIdentity> parsed = Parse(std::string_view(text, static_cast<size_t>(n)));
  if (!parsed) return IdentityFile::Damaged;
  identity = std::move(*parsed);
  return IdentityFile::Read;
}

std::optional<DeviceIdentity> ReadDeviceIdentity(const std::string& stateFolder) {
  DeviceIdentity identity;
  if (ReadIdentityFile(stateFolder, identity) != IdentityFile::Read) return std::nullopt;
  return identity;
}

EnsuredIdentity EnsureDeviceIdentity(const std::string& stateFolder,
                                     const std::optional<std::string>& name) {
  if (stateFolder.empty()) return Unkept(name, "there is no home folder to keep it in");
  DeviceIdentity known;
  switch (ReadIdentityFile(stateFolder, known)) {
    case IdentityFile::Read:
      break;
    case IdentityFile::Missing:
      return MakeIdentity(stateFolder, name, false, {});
    case IdentityFile::Damaged:
      return MakeIdentity(stateFolder, name, true,
                          {IdentityStatus::State::Repaired, "was damaged"});
    case IdentityFile::Linked:
      return MakeIdentity(stateFolder, name, true,
                          {IdentityStatus::State::Repaired, "was a link or not a file"});
    case IdentityFile::Unreadable:
      return MakeIdentity(stateFolder, name, true,
                          {IdentityStatus::State::Repaired, "could not be read"});
  }
  if (name && known.name != *name) {
    known.name = *name;
    Store(IdentityPath(stateFolder), known, false);
  }
  return {known, {}};
}

EnsuredIdentity RenewDeviceIdentity(const std::string& stateFolder, const DeviceIdentity& old) {
  if (stateFolder.empty()) return Unkept(old.name, "there is no home folder to keep it in");
  EnsuredIdentity renewed = MakeIdentity(stateFolder, old.name, true, {});
  // Another program of this device may have renewed it first: either way
  // the identity is a new one.
  if (renewed.identity.id == old.id && renewed.status.state == IdentityStatus::State::Kept) {
    renewed.status = {IdentityStatus::State::Unkept, "it could not be replaced"};
  }
  return renewed;
}

}  // namespace zel
