// Merging every device's history file into one replay: the order is time
// first, then the file, then the line, whatever pieces the files arrive in;
// records dated far ahead wait; and the book built from several devices'
// files is the one built from the same answers in one file.
#include "trainer/memory/history/history_merge.h"

#include <gtest/gtest.h>

#include "tests/memory/memory_fakes.h"
#include "trainer/memory/history/history_names.h"
#include "trainer/memory/history/history_recorder.h"
#include "trainer/memory/memory_book.h"
#include "trainer/memory/review_plan.h"

namespace zel {
namespace {

using test::FixedClock;
using test::MemoryStorage;
using test::StringPieces;

// Tests the merge at two levels: the order and counts HistoryMerge gives for lines held in
// strings, then the memory book LoadMemoryBook builds from several named files in a MemoryStorage.
// Times are offsets from this base, so expected orders and dates are fixed. Merged flattens a
// whole merge into one string to compare, and BookOf spreads one list of answers over device files
// so that two spreads can be compared card by card.
const UtcSeconds kT0 = *ParseRecordTime("2026-12-01T10:00:00Z");

// A history line at kT0 + `seconds` whose English text is `word`.
std::string Line(int seconds, const std::string& word) {
  // FormatRecordLine ends the line with a line feed, so results can be joined with + into a whole
  // file.
  return FormatRecordLine({kT0 + seconds, "l", word, "x", Direction::RussianToEnglish,
                           QuestionKind::TypedAnswer, AnswerStyle::Lenient, true});
}

// The English texts in the order the merge hands them out.
std::string Merged(const std::vector<std::string>& files, size_t pieceSize,
                   std::optional<UtcSeconds> latest = std::nullopt) {
  std::vector<StringPieces> pieces;
  // Build all the readers before taking any address: emplace_back may move the elements as the
  // vector grows. Each reader only views its string, so `files` must outlive the merge.
  for (const std::string& file : files) pieces.emplace_back(file, pieceSize);
  std::vector<HistoryPieces*> sources;
  for (StringPieces& p : pieces) sources.push_back(&p);
  HistoryMerge merge(sources, latest);
  std::string order;
  size_t source = 0;
  // Next sets `source` to the index of the record's file and returns null at the end; "a0 b1 "
  // means a from file 0, then b from file 1.
  while (const RecordView* record = merge.Next(source)) {
    order += std::string(record->english) + std::to_string(source) + " ";
  }
  return order;
}

TEST(HistoryMerge, TimeOrderAcrossFilesWithTiesToTheFirstFileAndLine) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::string order;
  };
  // Only the next unread line of each file competes. In the set-back case file 0 offers late at 50
  // against o at 10, so o comes first; back at 0 stays behind late, because the lines of one file
  // keep their order.
  const std::vector<Case> cases = {
      {"interleaved",
       {Line(0, "a") + Line(20, "c"), Line(10, "b") + Line(30, "d")},
       "a0 b1 c0 d1 "},
      {"ties go to the first file, then to the earlier line",
       {Line(5, "x") + Line(5, "y"), Line(5, "z")},
       "x0 y0 z1 "},
      {"a clock set back within a file",
       {Line(50, "late") + Line(0, "back"), Line(10, "o")},
       "o1 late0 back0 "},
      {"empty files and comments", {"", "# only a comment\n", Line(1, "one")}, "one2 "},
      {"one file", {Line(2, "p") + Line(1, "q")}, "p0 q0 "},
  };
  for (const Case& c : cases) {
    // One byte at a time, cuts at shifting places within lines, and each file in one piece.
    for (size_t piece : {size_t{1}, size_t{13}, size_t{1} << 20}) {
      EXPECT_EQ(Merged(c.files, piece), c.order) << c.what << ", pieces of " << piece;
    }
  }
}

// The English texts the merge hands out when `files` are copies of one
// file (the same number in `copies`).
std::string MergedCopies(const std::vector<std::string>& files, const std::vector<size_t>& copies,
                         size_t pieceSize) {
  std::vector<StringPieces> pieces;
  for (const std::string& file : files) pieces.emplace_back(file, pieceSize);
  std::vector<HistoryPieces*> sources;
  for (StringPieces& p : pieces) sources.push_back(&p);
  HistoryMerge merge(sources, std::nullopt, copies);
  std::string order;
  size_t source = 0;
  while (const RecordView* record = merge.Next(source)) {
    order += std::string(record->english) + std::to_string(source) + " ";
  }
  return order;
}

TEST(HistoryMerge, CopiesOfOneFileAreMergedByContent) {
  const std::string a = Line(0, "a"), b = Line(10, "b"), c = Line(20, "c"), d = Line(20, "d");
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<size_t> copies;
    std::string order;
  };
  const std::vector<Case> cases = {
      {"the same copy twice", {a + b + c, a + b + c}, {0, 0}, "a0 b0 c0 "},
      {"one copy a start of the other", {a + b, a + b + c}, {0, 0}, "a0 b0 c1 "},
      {"two copies that went apart", {a + b + c, a + d}, {0, 0}, "a0 b0 c0 d1 "},
      {"the same second in another order", {a + c + d, a + d + c}, {0, 0}, "a0 c0 d0 "},
      {"a line twice in one copy, once in the other", {a + a + b, a + b}, {0, 0}, "a0 a0 b0 "},
      {"three copies", {a, b, a + c}, {0, 0, 0}, "a0 b1 c2 "},
      {"files of other devices are not copies", {a + b, a + b}, {0, 1}, "a0 a1 b0 b1 "},
  };
  for (const Case& k : cases) {
    for (size_t piece : {size_t{1}, size_t{13}, size_t{1} << 20}) {
      EXPECT_EQ(MergedCopies(k.files, k.copies, piece), k.order)
          << k.what << ", pieces of " << piece;
    }
  }
}

TEST(HistoryMerge, AConflictCopyIsTheDevicesHistoryAndOneOfTheOwnFileSaysTheIdentityIsShared) {
  MemoryStorage storage;
  storage.exists = true;
  const std::string common = std::string(kHistoryHeader) + Line(0, "cat") + Line(60, "dog");
  storage.bytes = common + Line(120, "here");
  storage.others["history/00000000000000aa.sync-conflict-20261201-100200-ABCDEFG.his"] =
      common + Line(90, "there");
  // Another device's copy that holds nothing its file lacks.
  storage.others["history/00000000000000bb.his"] = Line(30, "tree");
  storage.others["history/00000000000000bb (conflicted copy 2026-12-01 100000).his"] =
      Line(30, "tree");
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.records, 5);
  EXPECT_EQ(book.cards.size(), 5u);
  EXPECT_EQ(book.sharedIdentityCopy,
            "history/00000000000000aa.sync-conflict-20261201-100200-ABCDEFG.his");
  // A copy that adds nothing to the own file is no sign of another machine.
  storage.others["history/00000000000000aa.sync-conflict-20261201-100200-ABCDEFG.his"] = common;
  EXPECT_FALSE(LoadMemoryBook(storage).sharedIdentityCopy);
  EXPECT_EQ(LoadMemoryBook(storage).records, 4);
}

TEST(HistoryMerge, RecordsDatedAfterTheLatestWaitAndAreCounted) {
  const std::vector<std::string> files = {Line(0, "now"),
                                          Line(100, "ahead") + Line(200, "further")};
  // With the limit at 150 seconds, ahead at 100 passes and further at 200 is held back.
  EXPECT_EQ(Merged(files, 7, kT0 + 150), "now0 ahead1 ");
  std::vector<StringPieces> pieces;
  for (const std::string& file : files) pieces.emplace_back(file, 7);
  HistoryMerge merge({&pieces[0], &pieces[1]}, kT0 + 50);
  size_t source = 0;
  // Run the merge to its end before reading the counts. With the limit at 50 both lines of file 1
  // wait, and the earlier one, at 100, is reported.
  while (merge.Next(source)) {
  }
  EXPECT_EQ(merge.Counts(1).futureRecords, 2);
  EXPECT_EQ(merge.Counts(1).earliestFuture, kT0 + 100);
  EXPECT_EQ(merge.Counts(0).records, 1);
}

// The old file leads although its name sorts after history/, and a name given twice is returned
// once.
TEST(HistoryMerge, ReadingOrderPutsTheOldFileFirstAndTheRestByName) {
  EXPECT_EQ(
      HistoryReadingOrder({"history/bb.his", "zelvora.his", "history/aa.his", "history/aa.his"}),
      (std::vector<std::string>{"zelvora.his", "history/aa.his", "history/bb.his"}));
}

struct Answer {
  int dayOffset;
  int secondOfDay;
  const char* english;
  bool right;
};

// The book of `answers` written by the devices `deviceOf` names (0: the
// old single file), each device's clock off by `skew` seconds.
MemoryBook BookOf(const std::vector<Answer>& answers, const std::vector<int>& deviceOf,
                  const std::vector<int>& skew, UtcSeconds now) {
  MemoryStorage storage;
  for (size_t i = 0; i < answers.size(); ++i) {
    const Answer& a = answers[i];
    const int device = deviceOf[i];
    const std::string name =
        device == 0 ? "zelvora.his" : "history/000000000000000" + std::to_string(device) + ".his";
    // kT0 is 10:00, so taking off 36000 seconds gives midnight. Day 2, second 36600 and a skew of
    // 240 give 3 December, 10:14.
    const UtcSeconds time = kT0 - 36000 + a.dayOffset * kSecondsPerDay + a.secondOfDay +
                            skew[static_cast<size_t>(device)];
    storage.others[name] +=
        FormatRecordLine({time, "l", a.english, "r", Direction::RussianToEnglish,
                          QuestionKind::TypedAnswer, AnswerStyle::Lenient, a.right});
  }
  return LoadMemoryBook(storage, now);
}

TEST(HistoryMerge, DevicesAndSkewedClocksGiveTheBookOfOneFile) {
  // A learner's month on three devices, at midday-ish times.
  std::vector<Answer> answers;
  std::vector<int> devices;
  const char* words[] = {"house", "cat", "dog", "tree", "river"};
  for (int day = 0; day < 30; day += 2) {
    for (int w = 0; w < 5; ++w) {
      // A word comes back only two days later, so no skew used here can swap two answers of one
      // card. Five hours take 10:40 to 15:40, still the same date, so the daily tallies do not
      // split either.
      answers.push_back({day, 36000 + 600 * w + day, words[w], (day + w) % 4 != 0});
      // A word moves to the next device at each answer, so every card's history is spread over all
      // four files.
      devices.push_back((day / 2 + w) % 4);
    }
  }
  // Later than the last answer, on day 28, even by the fastest clock, so no record is held back.
  const UtcSeconds now = kT0 + 31 * kSecondsPerDay;
  const MemoryBook one = BookOf(answers, std::vector<int>(answers.size(), 0), {0, 0, 0, 0}, now);
  // Minutes fast, minutes slow, and a clock that is a time zone ahead.
  const MemoryBook many = BookOf(answers, devices, {0, 240, -180, 5 * 3600}, now);
  ASSERT_EQ(one.records, static_cast<long long>(answers.size()));
  EXPECT_EQ(many.records, one.records);
  ASSERT_EQ(many.cards.size(), one.cards.size());
  // The sizes are equal, so finding every key of `one` in `many` shows that both hold the same
  // cards.
  for (const auto& [key, card] : one.cards) {
    const CardState& other = many.cards.at(key);
    EXPECT_EQ(other.dueDay, card.dueDay) << key;
    EXPECT_EQ(other.reviews, card.reviews) << key;
    EXPECT_DOUBLE_EQ(other.memory.stability, card.memory.stability) << key;
  }
  EXPECT_EQ(many.days.size(), one.days.size());
  EXPECT_EQ(many.futureRecords, 0);
}

TEST(HistoryMerge, ARecordFromAClockFarAheadCountsFromTheMomentItsNoticeGives) {
  MemoryStorage storage;
  // 2026-12-31T10:00:30Z: it counts once the reader's clock is a day short
  // of it, from 2026-12-30T10:00:30Z, so surely from 10:01.
  const UtcSeconds ahead = kT0 + 30 * kSecondsPerDay + 30;
  auto at = [](UtcSeconds t, const char* word) {
    return FormatRecordLine({t, "l", word, "dom", Direction::RussianToEnglish,
                             QuestionKind::TypedAnswer, AnswerStyle::Lenient, true});
  };
  storage.others["history/00000000000000bb.his"] = Line(0, "cat") + at(ahead, "house");
  const MemoryBook today = LoadMemoryBook(storage, kT0);
  EXPECT_EQ(today.records, 1);
  EXPECT_EQ(today.futureRecords, 1);
  EXPECT_EQ(HistoryNotices(today),
            std::vector<std::string>{"1 answer dated ahead counts from 2026-12-30 10:01 UTC on."});
  EXPECT_EQ(LoadMemoryBook(storage, ahead - kSecondsPerDay - 1).records, 1);
  const MemoryBook later = LoadMemoryBook(storage, ahead - kSecondsPerDay);
  EXPECT_EQ(later.records, 2);
  EXPECT_TRUE(HistoryNotices(later).empty());
  storage.others["history/00000000000000cc.his"] = at(ahead + 3600, "tree");
  EXPECT_EQ(HistoryNotices(LoadMemoryBook(storage, kT0)),
            std::vector<std::string>{
                "2 answers dated ahead wait; the first counts from 2026-12-30 10:01 UTC."});
}

TEST(HistoryMerge, AReaderWhoseClockIsBehindChartsTheAnswersItsCardsCount) {
  // Another device answered "tomorrow" by this one's clock, within the
  // allowance: the cards count those answers, and so does today's bar.
  MemoryStorage storage;
  storage.others["history/00000000000000bb.his"] =
      Line(0, "cat") + Line(14 * 3600 + 60, "dog") + Line(kSecondsPerDay, "tree");
  const MemoryBook book = LoadMemoryBook(storage, kT0);
  ASSERT_EQ(book.records, 3);
  const auto days = RecentDays(book, DayOf(kT0));
  EXPECT_EQ(days.back().answers, 3);
  EXPECT_EQ(days[days.size() - 2].answers, 0);
}

TEST(HistoryMerge, ClocksBeforeNineteenSeventyAreRecordedAndReadTheSameWay) {
  MemoryStorage storage;
  const UtcSeconds before = *ParseIsoTime("1969-07-20T20:17:40Z");
  FixedClock clock(before);
  HistoryRecorder recorder(storage, clock);
  ASSERT_TRUE(recorder.Record({0, "l", "moon", "luna", Direction::RussianToEnglish,
                               QuestionKind::TypedAnswer, AnswerStyle::Lenient, true}));
  clock.now = -62167219200 - 5;  // before the year 0000: written as its first second
  ASSERT_TRUE(recorder.Record({0, "l", "moon", "luna", Direction::RussianToEnglish,
                               QuestionKind::TypedAnswer, AnswerStyle::Lenient, true}));
  EXPECT_NE(storage.bytes.find("\t1969-07-20T20:17:40Z\t"), std::string::npos);
  EXPECT_NE(storage.bytes.find("\t0000-01-01T00:00:00Z\t"), std::string::npos);
  const MemoryBook book = LoadMemoryBook(storage, before);
  EXPECT_EQ(book.records, 2);
  EXPECT_EQ(book.damagedLines, 0);
  EXPECT_EQ(book.days.begin()->first, DayOf(-62167219200));
}

TEST(HistoryMerge, AnOldRecordAndANewOneOfAPairWithShellBytesAreOneCard) {
  // Version 1 left the apostrophe and the dollar as they are.
  const WordEntry pair{"don't pay $5", "net"};
  MemoryStorage storage;
  storage.others["zelvora.his"] =
      "1\t2026-12-01T10:00:00Z\tl\tdon't pay $5\tnet\tru-en\ttyped\tlenient\tright\n";
  FixedClock clock(kT0 + 3 * kSecondsPerDay);
  HistoryRecorder recorder(storage, clock);
  ASSERT_TRUE(recorder.Record({0, "l", pair.english, pair.russian, Direction::RussianToEnglish,
                               QuestionKind::TypedAnswer, AnswerStyle::Lenient, true}));
  // Each of the two characters becomes a backslash, x and two hex digits, so the 5 after \x24 is
  // still the price. Reading must undo this before choosing the card, or the pair would split in
  // two.
  EXPECT_NE(storage.bytes.find("don\\x27t pay \\x245"), std::string::npos);
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.damagedLines, 0);
  ASSERT_EQ(book.cards.size(), 1u);
  ASSERT_TRUE(book.Find(pair, Direction::RussianToEnglish));
  EXPECT_EQ(book.Find(pair, Direction::RussianToEnglish)->reviews, 2);
}

TEST(HistoryNames, DeviceFilesAndTheConflictCopiesOfSyncEngines) {
  using Copy = HistoryFileName::Copy;
  const struct {
    const char* name;
    bool device;
    Copy copy;
  } cases[] = {
      {"0123456789abcdef.his", true, Copy::None},
      {"0123456789abcdef.sync-conflict-20261201-100200-ABCDEFG.his", true, Copy::SyncEngine},
      {"0123456789abcdef (conflicted copy 2026-12-01 100200).his", true, Copy::SyncEngine},
      {"0123456789abcdef (laptop's conflicted copy 2026-12-01).his", true, Copy::SyncEngine},
      {"0123456789abcdef.page-conflict-20261201-100200.his", true, Copy::Taken},
      {"0123456789ABCDEF.his", false, Copy::None},
      {"0123456789abcde.his", false, Copy::None},
      {"0123456789abcdef.his.tmp", false, Copy::None},
      {".syncthing.0123456789abcdef.his.tmp", false, Copy::None},
      {"0123456789abcdef.sync-conflict-.his", false, Copy::None},
      {"0123456789abcdef (copy).his", false, Copy::None},
      {"0123456789abcdef.sync-conflict-\x1b[2J.his", false, Copy::None},
      {"0123456789abcdefx.his", false, Copy::None},
  };
  for (const auto& c : cases) {
    const std::optional<HistoryFileName> parsed = ParseHistoryFileName(c.name);
    EXPECT_EQ(parsed.has_value(), c.device) << c.name;
    if (parsed) {
      EXPECT_EQ(parsed->device, "0123456789abcdef") << c.name;
      EXPECT_EQ(parsed->copy, c.copy) << c.name;
    }
  }
}

}  // namespace
}  // namespace zel
