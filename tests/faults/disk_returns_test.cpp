// A disk that comes back: the lists' folder removed and made again, or its
// disk unmounted and mounted again at the same place. The trainer says the
// drive is not ready; once the disk is back, the next try after Esc works,
// without a restart.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>

#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "tests/support/mounts.h"
#include "trainer/shell/trainer.h"

namespace zel {
namespace {

namespace fs = std::filesystem;

TEST(DiskThatComesBack, IsUsedAgainAfterEsc) {
  for (const bool remount : {false, true}) {
    SCOPED_TRACE(remount ? "unmounted and mounted again" : "folder removed and made again");
    test::TempDir outer;
    const std::string path = outer.File("disk");
    fs::create_directory(path);
    if (remount) {
      if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root (CI runs as root)";
      ASSERT_EQ(mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k"), 0);
    }
    outer.Write("disk/list.rus", "cat,kot,");
    HeadlessPresenter presenter;
    Console console(presenter);
    Files files(path);
    // The disk goes before the first try and is back at its message.
    if (remount) {
      ASSERT_EQ(umount2(path.c_str(), MNT_DETACH), 0);
    } else {
      fs::remove_all(path);
    }
    int messages = 0;
    presenter.OnWait([&](const Screen& s) {
      if (s.TextAt(11, 23, 35) != "there is no disk in the disk drive.") return;
      if (++messages > 1) return;
      if (remount) {
        ASSERT_EQ(mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k"), 0);
      } else {
        fs::create_directory(path);
      }
      outer.Write("disk/list.rus", "dog,pes,");
    });
    presenter.Type(
        "\r23list\r\x1b"
        "3list\re1\ra1\r\r\x1b\x1b\x1b");
    try {
      Trainer trainer(console, files);
      RunTrainer(trainer);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0) << end.reason;
    }
    EXPECT_EQ(presenter.KeysLeft(), 0u);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(outer.Read("disk/list.rus"), "dog,pes,e1,a1,");
    if (remount) umount2(path.c_str(), MNT_DETACH);
  }
}

}  // namespace
}  // namespace zel
