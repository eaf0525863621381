// File systems with real limits for tests: a tmpfs mounted over a fresh
// folder (small, so that it fills up, or remounted read-only), and a
// trainer whose files live there. Mounting needs root; a test that cannot
// mount skips with the reason.
#pragma once

#include <string>

#include "host/files.h"
#include "host/headless_presenter.h"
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
