// The history file on real file systems: a full disk and a read-only one
// leave the file as it was and the loss noted; names taken by a folder or a
// FIFO neither block nor break anything; a torn last line is followed by a
// new line.
#include "host/history_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "tests/support/mounts.h"
#include "tests/support/session.h"
#include "trainer/memory/history_recorder.h"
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
  dir.Write("zelvora.his", dir.Read("zelvora.his") + "1\t2026-12-01T0");  // torn by a kill
  EXPECT_TRUE(recorder.Record(Record()));
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.read, HistoryRead::Read);
  EXPECT_EQ(book.records, 2);
  EXPECT_EQ(book.damagedLines, 1);
  EXPECT_FALSE(recorder.UnrecordedSince());
}

TEST(HistoryFiles, NamesTakenByOtherKindsOfFileNeitherBlockNorBreak) {
  TempDir dir;
  FixedClock clock;
  ASSERT_EQ(mkfifo(dir.File("zelvora.his").c_str(), 0644), 0);
  PosixHistoryStorage storage(dir.path(), dir.path() + "/state");
  HistoryRecorder recorder(storage, clock);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(recorder.Record(Record()));
  EXPECT_EQ(LoadMemoryBook(storage).read, HistoryRead::NotAFile);
  // Neither call waited for a reader or a writer of the FIFO.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

  TempDir folder;
  ASSERT_EQ(mkdir(folder.File("zelvora.his").c_str(), 0755), 0);
  PosixHistoryStorage inFolder(folder.path(), folder.path() + "/state");
  HistoryRecorder folderRecorder(inFolder, clock);
  EXPECT_FALSE(folderRecorder.Record(Record()));
  const MemoryBook book = LoadMemoryBook(inFolder);
  EXPECT_EQ(book.read, HistoryRead::NotAFile);
  EXPECT_EQ(book.unrecordedSince, kNow);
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
  std::string before = mount.dir().Read("zelvora.his");
  int written = 0;
  while (recorder.Record(Record()) && written < 1000) {
    ++written;
    before = mount.dir().Read("zelvora.his");
  }
  ASSERT_LT(written, 1000);
  EXPECT_FALSE(recorder.Record(Record()));
  // Whole lines only: the failed writes left nothing behind.
  EXPECT_EQ(mount.dir().Read("zelvora.his"), before);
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
