// File systems with real limits for tests: a tmpfs mounted over a fresh
// folder (small, so that it fills up, or remounted read-only), and a
// trainer whose files live there. Mounting needs root; a test that cannot
// mount skips with the reason.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "tests/support/session.h"
#include "trainer/shell/trainer.h"

namespace zel::test {

class TmpfsMount {
 public:
  // `options` as for mount -o, e.g. "size=64k".
  explicit TmpfsMount(const std::string& options);
  ~TmpfsMount();
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;

  bool Mounted() const { return mounted_; }
  // Why the mount failed, for GTEST_SKIP.
  const std::string& SkipReason() const { return skipReason_; }
  const std::string& path() const { return dir_.path(); }
  TempDir& dir() { return dir_; }

  // Makes the mounted file system read-only; false when that fails.
  bool RemountReadOnly();
  // Fills the file system with the file "filler" until no byte is left,
  // then gives back `freePages` pages of 4096 bytes.
  void Fill(int freePages = 0);

 private:
  TempDir dir_;
  bool mounted_ = false;
  std::string skipReason_;
};

// A FAT file system of a few megabytes, as on a USB stick or a DOS disk:
// an image made with mkfs.vfat (or mkfs.exfat), mounted through the kernel
// where it has vfat, else through FUSE (fusefat, exfat-fuse), which has no
// hard links and no rename flags. Files can be put into the image before it
// is mounted with mcopy, which writes upper-case 8.3 names as DOS did.
// Needs root and the tools; a test that cannot mount skips with the reason.
enum class FatKind { Fat, ExFat };

class FatMount {
 public:
  // `dosFiles`: name and bytes of files written into the image as DOS
  // would (FAT only).
  explicit FatMount(FatKind kind,
                    const std::vector<std::pair<std::string, std::string>>& dosFiles = {});
  ~FatMount();
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& SkipReason() const { return skipReason_; }
  // The mounted file system's root.
  const std::string& path() const { return mountPoint_; }
  // How it is mounted: "vfat", "fusefat" or "exfat-fuse".
  const std::string& how() const { return how_; }
  // Unmounts the image (waiting for a FUSE driver to write it out) and
  // checks it with fsck, which must find nothing to mend; false with what
  // fsck said otherwise.
  bool UnmountAndCheck(std::string& report);

 private:
  TempDir dir_;
  std::string image_;
  std::string mountPoint_;
  std::string loopDevice_;
  std::string how_;
  pid_t driver_ = -1;  // a FUSE driver run in the foreground
  bool mounted_ = false;
  std::string skipReason_;
};

// A trainer whose current directory is a mounted tmpfs.
struct MountedTrainer {
  explicit MountedTrainer(const std::string& options) : mount(options) {}
  TmpfsMount mount;
  HeadlessPresenter presenter;
  Console console{presenter};
  Files files{mount.path()};
  Trainer trainer{console, files};
  Screen& screen() { return console.screen; }
};

}  // namespace zel::test
