// What a name of the folder reached at one moment: which file (device and
// inode), how long it was and when it was last changed; or that the name
// reached nothing. A reader keeps the version it read, and a writer puts
// its own file in the name's place only while the name still reaches that
// version: a sync engine that renamed another device's list over the name
// meanwhile, or a program that changed the file in place, makes it another
// version.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace zel {

struct FileVersion {
  bool exists = false;
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileVersion&) const = default;

  // The same file, whatever was done to it since.
  bool SameFileAs(const FileVersion& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
};

inline FileVersion VersionOfStat(const struct stat& st) {
  return FileVersion{true, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                     static_cast<int64_t>(st.st_size),
                     static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

}  // namespace zel
