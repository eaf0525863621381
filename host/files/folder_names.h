// The names in the file layer's folder, read in one scan and kept for the
// lookups that follow, so that finding a name costs the same in a folder
// of ten files as in one of ten thousand. The names are read again as soon
// as the folder may have changed: the kernel reports every entry made,
// removed or renamed in it (inotify, whoever made the change), and the
// folder's own times and identity are compared before each lookup as well.
// Where the kernel cannot report changes, nothing is kept: every lookup
// reads the folder afresh, as it would without this record.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace zel {

class FolderNames {
 public:
  FolderNames() = default;
  ~FolderNames();
  FolderNames(const FolderNames&) = delete;
  FolderNames& operator=(const FolderNames&) = delete;

  // The name in the folder open as `directoryFd` that `host` reaches: `host`
  // itself when the folder holds it, else the first entry that matches it
  // without regard to ASCII case, else `host` (a file that is not there).
  std::string Resolve(int directoryFd, const std::string& host);

  // How many times the folder has been read: for tests and benchmarks.
  size_t scans() const { return scans_; }

 private:
  // Whether the names kept still describe the folder open as `directoryFd`.
  bool StillCurrent(int directoryFd);
  // Watches the folder open as `directoryFd` for changes of its names; false
  // when the kernel cannot.
  bool Watch(int directoryFd, dev_t device, ino_t inode);
  // Takes the changes the kernel reported; true when there was one.
  bool ChangesReported();
  void Scan(int directoryFd);

  // The folder as it was when its names were read.
  struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
  };

  int notify_ = -1;  // the inotify instance, made at the first lookup
  bool notifyFailed_ = false;
  int watch_ = -1;
  dev_t watchedDevice_ = 0;
  ino_t watchedInode_ = 0;
  bool kept_ = false;
  Stamp stamp_;
  // Each name with its ASCII letters made small, with the first entry of
  // the scan that has it. Names that differ in case alone (VERBS.RUS beside
  // verbs.rus) are rare: only their entries are kept in `alike_` as well.
  struct Entry {
    std::string first;
    bool several = false;
  };
  std::unordered_map<std::string, Entry> byFoldedName_;
  std::unordered_set<std::string> alike_;
  size_t scans_ = 0;
};

// `name` with its ASCII capitals made small.
std::string FoldAsciiCase(std::string_view name);

}  // namespace zel
