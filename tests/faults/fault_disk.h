// A disk that fails on cue, for the fault tests: a small tmpfs with the
// programs' folder "disk" in it, and a fault hook that, at the n-th host
// operation of one kind, either fails that operation with an errno or
// changes the disk itself (fills it, makes it read-only, removes the folder,
// unmounts it) and lets the operation meet the real failure. Mounting needs
// root; without it the tests skip with the reason.
#pragma once

#include <string>

#include "host/files/files.h"
#include "tests/support/mounts.h"

namespace zel::test {

enum class Fault {
  None,
  Full,          // no byte and no inode left
  ReadOnly,      // the file system remounted read-only
  ReadOnlyOpen,  // EROFS for an operation on a file already open for
                 // writing (Linux refuses a read-only remount then)
  IoOnce,        // EIO for that operation only
  IoForGood,     // EIO for that operation and every later one
  Removed,       // the folder removed with everything in it
  Unmounted,     // the file system unmounted (lazily) under the program
};

const char* FaultName(Fault fault);

struct FaultMoment {
  HostOperation operation;
  int nth;  // 1 for the first operation of that kind
};

class FaultDisk {
 public:
  FaultDisk();
  bool Mounted() const { return mount_.Mounted(); }
  const std::string& SkipReason() const { return mount_.SkipReason(); }
  // The programs' folder.
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> Names() const;
  bool FolderExists() const;

  // Puts the fault in `files`' hook, to strike at `moment`.
  void Arm(Files& files, Fault fault, FaultMoment moment);
  // Whether the armed fault has struck.
  bool Struck() const { return struck_; }

 private:
  int Strike();

  TmpfsMount mount_;
  std::string path_;
  Fault fault_ = Fault::None;
  bool struck_ = false;
};

}  // namespace zel::test
