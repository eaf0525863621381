// The history files on real file systems: a full disk and a read-only one
// leave the file as it was and the loss noted; names taken by a folder, a
// FIFO or a planted link neither block nor break anything, and no link is
// followed, nor a file of a second name written or read; a folder of many
// devices is read whole; a torn last line is followed by a new line; two
// programs appending to one file never erase each other's lines; each
// device keeps its identity outside the folder (more of the identity in
// device_identity_test.cpp).
#include "host/storage/history_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/mounts.h"
#include "tests/support/session.h"
#include "trainer/memory/history/history_recorder.h"
#include "trainer/memory/memory_book.h"

namespace zel {
namespace {

using test::TempDir;
using test::TmpfsMount;

const UtcSeconds kNow = *ParseRecordTime("2026-12-01T09:00:00Z");

class FixedClock : public Clock {
 public:
  UtcSeconds Now() override { return kNow; }
};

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

TEST(HistoryFiles, AppendsLinesAndReadsThemBack) {
  TempDir dir;
  PosixHistoryStorage storage(dir.path(), dir.path() + "/state");
  FixedClock clock;
  HistoryRecorder recorder(storage, clock);
  EXPECT_TRUE(recorder.Record(Record()));
  const std::string own = storage.OwnFile();
  dir.Write(own, dir.Read(own) + "2\t2026-12-01T0");  // torn by a kill
  EXPECT_TRUE(recorder.Record(Record()));
  // The old single file is read beside it, and never written.
  dir.Write("zelvora.his", FormatRecordLine(Record()));
  EXPECT_TRUE(recorder.Record(Record()));
  const MemoryBook book = LoadMemoryBook(storage);
  ASSERT_EQ(book.files.size(), 2u);
  EXPECT_EQ(book.files[0].name, "zelvora.his");
  EXPECT_EQ(book.files[1].name, own);
  EXPECT_EQ(book.files[1].read, HistoryRead::Read);
  EXPECT_EQ(book.records, 4);
  EXPECT_EQ(dir.Read("zelvora.his"), FormatRecordLine(Record()));
  EXPECT_EQ(book.damagedLines, 1);
  EXPECT_FALSE(recorder.UnrecordedSince());
}

TEST(HistoryFiles, AFolderOfMoreDevicesThanDescriptorsIsReadWhole) {
  // Small files are read whole when opened and closed at once: 300 devices'
  // files under a limit of 64 descriptors, beside two files read in pieces.
  TempDir dir;
  ASSERT_EQ(mkdir(dir.File("history").c_str(), 0755), 0);
  for (int d = 0; d < 300; ++d) {
    char name[40];
    std::snprintf(name, sizeof name, "history/%016x.his", d + 16);
    dir.Write(name, std::string(kHistoryHeader) + FormatRecordLine(Record()));
  }
  std::string large;
  while (large.size() < 300 * 1024) large += FormatRecordLine(Record());
  dir.Write("history/0000000000000001.his", large);
  dir.Write("zelvora.his", large);
  const long long expected =
      300 + 2 * static_cast<long long>(large.size() / FormatRecordLine(Record()).size());
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  rlimit low = old;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  PosixHistoryStorage storage(dir.path(), "");
  const MemoryBook book = LoadMemoryBook(storage);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(book.records, expected);
  EXPECT_TRUE(HistoryNotices(book).empty());
}

TEST(HistoryFiles, NamesTakenByOtherKindsOfFileNeitherBlockNorBreak) {
  TempDir dir;
  FixedClock clock;
  PosixHistoryStorage storage(dir.path(), dir.path() + "/state");
  ASSERT_EQ(mkdir(dir.File("history").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(dir.File(storage.OwnFile()).c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.File("zelvora.his").c_str(), 0644), 0);
  HistoryRecorder recorder(storage, clock);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(recorder.Record(Record()));
  EXPECT_EQ(
      HistoryNotices(LoadMemoryBook(storage)),
      (std::vector<std::string>{storage.OwnFile() + " is not a file: answers cannot be recorded.",
                                "Answers since 2026-12-01 09:00 UTC were not recorded.",
                                "zelvora.his is not a file and is left out."}));
  // Neither call waited for a reader or a writer of the FIFO.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  TempDir folder;
  PosixHistoryStorage inFolder(folder.path(), folder.path() + "/state");
  ASSERT_EQ(mkdir(folder.File("history").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.File(inFolder.OwnFile()).c_str(), 0755), 0);
  HistoryRecorder folderRecorder(inFolder, clock);
  EXPECT_FALSE(folderRecorder.Record(Record()));
  const MemoryBook book = LoadMemoryBook(inFolder);
  ASSERT_EQ(book.files.size(), 1u);
  EXPECT_EQ(book.files[0].read, HistoryRead::NotAFile);
  EXPECT_EQ(book.unrecordedSince, kNow);
}

TEST(HistoryFiles, PlantedLinksAreNeverFollowed) {
  TempDir outside;
  const std::string bashrc = outside.File(".bashrc");
  outside.Write(".bashrc", "alias ls='ls -F'\n");
  ASSERT_EQ(mkdir(outside.File("history").c_str(), 0755), 0);
  outside.Write("history/keep", "");
  AnswerRecord hostile = Record();
  hostile.english = "$(id > x)";
  FixedClock clock;
  // The device's own file, the old single file, and the history folder
  // itself, each a link out of the lists' folder.
  for (int layout = 0; layout < 3; ++layout) {
    TempDir dir;
    PosixHistoryStorage storage(dir.path(), dir.path() + "/state");
    const std::string own = storage.OwnFile();
    if (layout == 0) {
      ASSERT_EQ(mkdir(dir.File("history").c_str(), 0755), 0);
      ASSERT_EQ(symlink(bashrc.c_str(), dir.File(own).c_str()), 0);
    } else if (layout == 1) {
      ASSERT_EQ(symlink(bashrc.c_str(), dir.File("zelvora.his").c_str()), 0);
    } else {
      ASSERT_EQ(symlink(outside.File("history").c_str(), dir.File("history").c_str()), 0);
    }
    HistoryRecorder recorder(storage, clock);
    const bool recorded = recorder.Record(hostile);
    EXPECT_EQ(recorded, layout == 1) << layout;
    const MemoryBook book = LoadMemoryBook(storage);
    EXPECT_EQ(book.records, layout == 1 ? 1 : 0) << layout;
    EXPECT_EQ(book.damagedLines, 0) << layout;
    const std::vector<std::string> notices = HistoryNotices(book);
    ASSERT_FALSE(notices.empty()) << layout;
    EXPECT_NE(notices[0].find(layout == 2 ? "is not a folder" : "is not a file"), std::string::npos)
        << notices[0];
    EXPECT_EQ(outside.Read(".bashrc"), "alias ls='ls -F'\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.File("history")),
                            std::filesystem::directory_iterator()),
              1);
    // What was recorded is a line no shell would run.
    if (recorded) {
      EXPECT_EQ(dir.Read(own).find("$("), std::string::npos);
    }
  }
}

TEST(HistoryFiles, AFailedAppendNeverErasesAnotherProgramsLine) {
  TempDir dir;
  FixedClock clock;
  // Two trainers of this device at once: one file, two storages.
  PosixHistoryStorage failing(dir.path(), dir.path() + "/state");
  PosixHistoryStorage other(dir.path(), dir.path() + "/state");
  ASSERT_EQ(failing.OwnFile(), other.OwnFile());
  HistoryRecorder failingRecorder(failing, clock);
  HistoryRecorder otherRecorder(other, clock);
  ASSERT_TRUE(otherRecorder.Record(Record()));
  AnswerRecord confirmed = Record();
  confirmed.english = "confirmed";
  bool otherConfirmed = false;
  std::thread second;
  // The write lands, its fdatasync fails; meanwhile the other trainer
  // appends and is told its line is on the disk.
  failing.SetFaultHook([&](HistoryStep step) {
    if (step != HistoryStep::Sync) return 0;
    second = std::thread([&] { otherConfirmed = otherRecorder.Record(confirmed); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return EIO;
  });
  EXPECT_FALSE(failingRecorder.Record(Record()));
  second.join();
  ASSERT_TRUE(otherConfirmed);
  const std::string bytes = dir.Read(failing.OwnFile());
  EXPECT_NE(bytes.find("\tconfirmed\t"), std::string::npos) << bytes;
  const MemoryBook book = LoadMemoryBook(other);
  EXPECT_EQ(book.records, 2);
  EXPECT_EQ(book.damagedLines, 0);
}

TEST(HistoryFiles, EachDeviceHasItsOwnFileAndANameItCanBeGiven) {
  TempDir dir;
  TempDir laptopState;
  TempDir desktopState;
  FixedClock clock;
  PosixHistoryStorage laptop(dir.path(), laptopState.path());
  EXPECT_FALSE(laptop.OwnName());  // no identity until the first answer
  HistoryRecorder laptopRecorder(laptop, clock);
  ASSERT_TRUE(laptopRecorder.Record(Record()));
  const std::string laptopFile = laptop.OwnFile();
  EXPECT_EQ(laptop.OwnName(), laptopFile);
  EXPECT_EQ(laptopFile.size(), std::string("history/0123456789abcdef.his").size());
  {
    PosixHistoryStorage desktop(dir.path(), desktopState.path(), "work desktop");
    HistoryRecorder desktopRecorder(desktop, clock);
    ASSERT_TRUE(desktopRecorder.Record(Record()));
    EXPECT_NE(desktop.OwnFile(), laptopFile);
    EXPECT_NE(dir.Read(desktop.OwnFile()).find("# device: work desktop\n"), std::string::npos);
    // Both devices' answers are read on either.
    EXPECT_EQ(LoadMemoryBook(desktop).records, 2);
    EXPECT_EQ(LoadMemoryBook(laptop).records, 2);
  }
  // The same device later, renamed: the same file, the new name noted in it.
  PosixHistoryStorage renamed(dir.path(), laptopState.path(), "my laptop");
  HistoryRecorder renamedRecorder(renamed, clock);
  ASSERT_TRUE(renamedRecorder.Record(Record()));
  EXPECT_EQ(renamed.OwnFile(), laptopFile);
  EXPECT_NE(dir.Read(laptopFile).find("# device: my laptop\n"), std::string::npos);
  EXPECT_EQ(ReadDeviceIdentity(laptopState.path())->name, "my laptop");
  EXPECT_EQ(LoadMemoryBook(renamed).records, 3);
}

TEST(HistoryFiles, AFileWithASecondNameIsNeitherWrittenNorRead) {
  // A hard link planted at this device's file, to a shell's start-up file.
  TempDir dir;
  TempDir home;
  home.Write(".bashrc", "alias ll='ls -l'\n");
  PosixHistoryStorage storage(dir.path(), dir.path() + "/state");
  const std::string own = storage.OwnFile();
  ASSERT_EQ(mkdir(dir.File("history").c_str(), 0755), 0);
  ASSERT_EQ(link(home.File(".bashrc").c_str(), dir.File(own).c_str()), 0);
  ASSERT_EQ(link(home.File(".bashrc").c_str(), dir.File("history/00000000000000bb.his").c_str()),
            0);
  FixedClock clock;
  HistoryRecorder recorder(storage, clock);
  EXPECT_FALSE(recorder.Record(Record()));
  EXPECT_EQ(home.Read(".bashrc"), "alias ll='ls -l'\n");
  const std::vector<std::string> notices = HistoryNotices(LoadMemoryBook(storage));
  // What keeps this device's answers from being recorded comes first.
  EXPECT_EQ(notices, (std::vector<std::string>{
                         own + " has a second name (a hard link): answers cannot be recorded.",
                         "Answers since 2026-12-01 09:00 UTC were not recorded.",
                         "history/00000000000000bb.his has a second name (a hard link) and is "
                         "left out."}));
}

TEST(HistoryFiles, FullDiskLeavesTheHistoryAsItWasAndNotesTheLoss) {
  TmpfsMount mount("size=64k");
  if (!mount.Mounted()) GTEST_SKIP() << mount.SkipReason();
  TempDir state;
  PosixHistoryStorage storage(mount.path(), state.path());
  FixedClock clock;
  HistoryRecorder recorder(storage, clock);
  ASSERT_TRUE(recorder.Record(Record()));
  mount.Fill();
  // The last page of the file still takes a few lines; then the disk is full.
  const std::string own = storage.OwnFile();
  std::string before = mount.dir().Read(own);
  int written = 0;
  while (recorder.Record(Record()) && written < 1000) {
    ++written;
    before = mount.dir().Read(own);
  }
  ASSERT_LT(written, 1000);
  EXPECT_FALSE(recorder.Record(Record()));
  // Whole lines only: the failed writes left nothing behind.
  EXPECT_EQ(mount.dir().Read(own), before);
  EXPECT_EQ(LoadMemoryBook(storage).damagedLines, 0);
  EXPECT_EQ(storage.UnrecordedNote(), kNow);
  storage.ClearUnrecordedNote();
  EXPECT_FALSE(storage.UnrecordedNote());
}

TEST(HistoryFiles, ReadOnlyDiskIsReadButNotWritten) {
  TmpfsMount mount("size=256k");
  if (!mount.Mounted()) GTEST_SKIP() << mount.SkipReason();
  TempDir state;
  PosixHistoryStorage storage(mount.path(), state.path());
  FixedClock clock;
  HistoryRecorder recorder(storage, clock);
  ASSERT_TRUE(recorder.Record(Record()));
  ASSERT_TRUE(mount.RemountReadOnly());
  EXPECT_FALSE(recorder.Record(Record()));
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.records, 1);
  EXPECT_EQ(HistoryNotices(book),
            std::vector<std::string>{"Answers since 2026-12-01 09:00 UTC were not recorded."});
}

TEST(HistoryFiles, ClockFromTheEnvironment) {
  std::string error;
  setenv("ZELVORA_NOW", "2026-12-24T08:30:00+01:00", 1);
  std::optional<SystemClock> clock = ClockFromEnvironment(error);
  ASSERT_TRUE(clock);
  EXPECT_EQ(FormatIsoTime(clock->Now()), "2026-12-24T07:30:00Z");
  setenv("ZELVORA_NOW", "yesterday", 1);
  EXPECT_FALSE(ClockFromEnvironment(error));
  EXPECT_EQ(error, "ZELVORA_NOW is not an ISO 8601 time: yesterday");
  unsetenv("ZELVORA_NOW");
  EXPECT_TRUE(ClockFromEnvironment(error));
}

}  // namespace
}  // namespace zel
