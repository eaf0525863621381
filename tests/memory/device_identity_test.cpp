// Each device's identity, as the history files need it: one that is
// damaged or a link is made anew and no link is written through; one that
// cannot be kept is said, and the answers still go somewhere; a device that
// shares its identity with another machine makes itself a new one and
// records in a file of its own, the old file and its conflict copy read on;
// a state folder without hard links keeps each device's own.
#include "host/storage/device_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "host/storage/history_files.h"
#include "tests/memory/memory_fakes.h"
#include "tests/support/mounts.h"
#include "tests/support/session.h"
#include "trainer/memory/history/history_recorder.h"
#include "trainer/memory/memory_book.h"

namespace zel {
namespace {

using test::FatKind;
using test::FatMount;
using test::FixedClock;
using test::TempDir;
using test::TmpfsMount;

const UtcSeconds kNow = *ParseRecordTime("2026-12-01T09:00:00Z");

AnswerRecord Record() {
  return {0,
          "verbs",
          "to go",
          "idti",
          Direction::EnglishToRussian,
          QuestionKind::TypedAnswer,
          AnswerStyle::Exact,
          true};
}

TEST(DeviceIdentity, AnIdentityFileThatIsDamagedOrALinkIsMadeAnewAndNoLinkIsWrittenThrough) {
  TempDir other;
  other.Write("device", "id 00000000000000cc\nname other machine\n");
  struct Case {
    const char* what;
    std::function<void(const TempDir& state)> make;
    IdentityStatus::State state;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"damaged", [](const TempDir& state) { state.Write("device", "id 12x\n"); },
       IdentityStatus::State::Repaired, "was damaged"},
      {"a symbolic link",
       [&](const TempDir& state) {
         ASSERT_EQ(symlink(other.File("device").c_str(), state.File("device").c_str()), 0);
       },
       IdentityStatus::State::Repaired, "was a link or not a file"},
      {"a second name",
       [&](const TempDir& state) {
         ASSERT_EQ(link(other.File("device").c_str(), state.File("device").c_str()), 0);
       },
       IdentityStatus::State::Repaired, "was a link or not a file"},
      {"a folder", [](const TempDir& state) { mkdir(state.File("device").c_str(), 0700); },
       IdentityStatus::State::Unkept, "it cannot be written (Is a directory)"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    TempDir state;
    c.make(state);
    PosixHistoryStorage storage(dir.path(), state.path());
    const IdentityStatus status = storage.CheckIdentity();
    EXPECT_EQ(status.state, c.state) << c.what;
    EXPECT_EQ(status.why, c.why) << c.what;
    EXPECT_EQ(other.Read("device"), "id 00000000000000cc\nname other machine\n") << c.what;
    const std::optional<DeviceIdentity> kept = ReadDeviceIdentity(state.path());
    if (c.state == IdentityStatus::State::Repaired) {
      ASSERT_TRUE(kept) << c.what;
      EXPECT_EQ(storage.OwnFile(), "history/" + kept->id + ".his") << c.what;
      EXPECT_NE(kept->id, "00000000000000cc") << c.what;
      // Repaired once: the next run finds it as it should be.
      EXPECT_EQ(PosixHistoryStorage(dir.path(), state.path()).CheckIdentity(), IdentityStatus{})
          << c.what;
    } else {
      EXPECT_FALSE(kept) << c.what;
    }
  }
}

TEST(DeviceIdentity, AnIdentityThatCannotBeKeptIsSaidAndAnswersStillGoSomewhere) {
  TmpfsMount mount("size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << mount.SkipReason();
  ASSERT_TRUE(mount.RemountReadOnly());
  TempDir dir;
  for (const std::string& stateFolder : {mount.path() + "/zelvora", std::string()}) {
    PosixHistoryStorage storage(dir.path(), stateFolder);
    const IdentityStatus status = storage.CheckIdentity();
    EXPECT_EQ(status.state, IdentityStatus::State::Unkept) << stateFolder;
    EXPECT_EQ(status.why, stateFolder.empty()
                              ? "there is no home folder to keep it in"
                              : "its folder cannot be made (Read-only file system)");
    FixedClock clock(kNow);
    HistoryRecorder recorder(storage, clock);
    EXPECT_TRUE(recorder.Record(Record()));
    EXPECT_EQ(IdentityNotice(status, storage.OwnName()),
              "This device's identity cannot be kept (" + status.why + "): it records as " +
                  storage.OwnFile() + ", which another machine may share.");
  }
}

// A state folder on a file system without hard links (FAT here, as the
// page's in the browser): each device still makes and keeps an identity of
// its own, never the one made from the host's name that every such device
// would share.
TEST(DeviceIdentity, AStateFolderWithoutHardLinksKeepsEachDevicesOwnIdentity) {
  FatMount disk(FatKind::Fat);
  if (!disk.Mounted()) GTEST_SKIP() << disk.SkipReason();
  TempDir dir;
  FixedClock clock(kNow);
  std::string files[2];
  for (int device = 0; device < 2; ++device) {
    const std::string state = disk.path() + "/state" + std::to_string(device);
    PosixHistoryStorage storage(dir.path(), state);
    HistoryRecorder recorder(storage, clock);
    ASSERT_TRUE(recorder.Record(Record()));
    files[device] = storage.OwnFile();
    const std::optional<DeviceIdentity> kept = ReadDeviceIdentity(state);
    ASSERT_TRUE(kept);
    EXPECT_EQ(files[device], "history/" + kept->id + ".his");
  }
  EXPECT_NE(files[0], files[1]);
}

TEST(DeviceIdentity, ConflictCopiesAreReadAndARenewedIdentityRecordsInAFileOfItsOwn) {
  TempDir dir;
  TempDir state;
  PosixHistoryStorage storage(dir.path(), state.path(), "laptop");
  FixedClock clock(kNow);
  HistoryRecorder recorder(storage, clock);
  ASSERT_TRUE(recorder.Record(Record()));
  const std::string own = storage.OwnFile();
  const std::string copy = own.substr(0, own.size() - 4) + ".sync-conflict-20261201-090000-XYZ.his";
  AnswerRecord other = Record();
  other.english = "to run";
  dir.Write(copy, dir.Read(own) + FormatRecordLine(other));
  dir.Write(own.substr(0, own.size() - 4) + ".his.tmp", FormatRecordLine(other));
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.records, 2);
  EXPECT_EQ(book.sharedIdentityCopy, copy);
  std::string why;
  const std::optional<std::string> renewed = storage.RenewIdentity(why);
  ASSERT_TRUE(renewed) << why;
  EXPECT_NE(*renewed, own);
  EXPECT_EQ("history/" + ReadDeviceIdentity(state.path())->id + ".his", *renewed);
  EXPECT_EQ(ReadDeviceIdentity(state.path())->name, "laptop");
  ASSERT_TRUE(recorder.Record(Record()));
  AnswerRecord written = Record();
  written.time = kNow;
  EXPECT_EQ(dir.Read(*renewed),
            std::string(kHistoryHeader) + "# device: laptop\n" + FormatRecordLine(written));
  // The old file and its copy are another device's now, and still read.
  const MemoryBook after = LoadMemoryBook(storage);
  EXPECT_EQ(after.records, 3);
  EXPECT_FALSE(after.sharedIdentityCopy);
}

}  // namespace
}  // namespace zel
