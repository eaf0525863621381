/*
 * Gives a test a small mounted file system that goes wrong at a chosen host operation. Arm sets a
 * hook on Files that counts operations and calls Strike at the chosen one. Strike either changes
 * the real file system and returns 0, so that the operation itself meets the trouble, or returns
 * an error number for the hook to pass back.
 */
#include "tests/faults/fault_disk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zel::test {

namespace fs = std::filesystem;

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::None:
      return "no fault";
    case Fault::Full:
      return "full disk";
    case Fault::ReadOnly:
      return "read-only disk";
    case Fault::ReadOnlyOpen:
      return "read-only under an open file";
    case Fault::IoOnce:
      return "I/O error once";
    case Fault::IoForGood:
      return "I/O error for good";
    case Fault::Removed:
      return "folder removed";
    case Fault::Unmounted:
      return "disk unmounted";
  }
  return "?";
}

namespace {

// Takes every byte and then every inode of the file system at `root`.
void Fill(const std::string& root) {
  // The filler comes before the inode loop because it needs a free inode itself.
  const int fd = open((root + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const std::string page(4096, 'f');
    while (write(fd, page.data(), page.size()) > 0) {
    }
    // Once a whole page no longer fits, single bytes use up what is left.
    while (write(fd, page.data(), 1) > 0) {
    }
    close(fd);
  }
  for (int i = 0;; ++i) {
    const int inode = open((root + "/inode" + std::to_string(i)).c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (inode < 0) break;
    close(inode);
  }
}

}  // namespace

FaultDisk::FaultDisk() : mount_("size=256k,nr_inodes=64") {
  // The lists get a folder below the mount point, so it can be removed while the mount stays, and
  // the files made by Fill in the root don't appear in Names.
  path_ = mount_.path() + "/disk";
  if (mount_.Mounted()) fs::create_directory(path_);
}

void FaultDisk::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FaultDisk::Read(const std::string& name) const {
  std::ifstream in(path_ + "/" + name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::vector<std::string> FaultDisk::Names() const {
  std::vector<std::string> names;
  std::error_code error;
  // With the error code, a missing folder gives an empty list instead of an exception;
  // FolderExists tells the two apart.
  for (const auto& entry : fs::directory_iterator(path_, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool FaultDisk::FolderExists() const { return fs::is_directory(path_); }

void FaultDisk::Arm(Files& files, Fault fault, FaultMoment moment) {
  fault_ = fault;
  struck_ = false;
  // Held by pointer so that the hook can count although its captures are const, and copies of it
  // share one count. The hook also keeps `this`, so the disk must outlive its use.
  auto counts = std::make_shared<std::map<HostOperation, int>>();
  files.SetFaultHook([this, moment, counts](HostOperation operation) {
    if (struck_) return fault_ == Fault::IoForGood ? EIO : 0;
    // Only matching operations are counted, from 1: with nth = 2 the first passes and the second
    // strikes. After that, only IoForGood still returns errors, and for operations of every kind.
    if (operation != moment.operation || ++(*counts)[operation] != moment.nth) return 0;
    struck_ = true;
    return Strike();
  });
}

int FaultDisk::Strike() {
  switch (fault_) {
    case Fault::None:
      return 0;
    case Fault::Full:
      Fill(mount_.path());
      return 0;
    case Fault::ReadOnly:
      if (!mount_.RemountReadOnly()) ADD_FAILURE() << "remount read-only: " << std::strerror(errno);
      return 0;
    case Fault::ReadOnlyOpen:
      return EROFS;
    case Fault::IoOnce:
    case Fault::IoForGood:
      return EIO;
    case Fault::Removed:
      fs::remove_all(path_);
      return 0;
    case Fault::Unmounted:
      // A lazy unmount succeeds even while files on the disk are open; a plain one would fail as
      // busy.
      if (umount2(mount_.path().c_str(), MNT_DETACH) != 0) {
        ADD_FAILURE() << "unmount: " << std::strerror(errno);
      }
      return 0;
  }
  return 0;
}

}  // namespace zel::test
