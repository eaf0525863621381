// Reading the history into card states and daily tallies, and recording.
#include "trainer/memory/memory_book.h"

#include <gtest/gtest.h>

#include "tests/memory/memory_fakes.h"
#include "trainer/memory/history/history_recorder.h"

namespace zel {
namespace {

using test::FixedClock;
using test::MemoryStorage;

// Tests how a history is read back, mostly by a round trip: a HistoryRecorder appends answers to a
// MemoryStorage at the time of a FixedClock, and LoadMemoryBook rebuilds cards and tallies from
// those bytes. Tests of damage put bytes into the storage directly, and tests of failure set its
// switches. HistoryNotices turns what the load found into messages.
const UtcSeconds kDay0 = *ParseRecordTime("2026-12-01T10:00:00Z");

// The time stays 0 because the recorder stamps each record from its clock; a test that formats a
// record itself has to set the time.
AnswerRecord Answer(const WordEntry& pair, Direction d, bool right, std::string list = "verbs") {
  return {0, std::move(list),           pair.english,         pair.russian,
          d, QuestionKind::TypedAnswer, AnswerStyle::Lenient, right};
}

TEST(MemoryBook, RecorderWritesOneLinePerAnswerAndTheBookReplaysThem) {
  MemoryStorage storage;
  FixedClock clock(kDay0);
  HistoryRecorder recorder(storage, clock);
  const WordEntry house{"house", "dom"};
  const WordEntry cat{"cat", "koshka"};
  EXPECT_TRUE(recorder.Record(Answer(house, Direction::RussianToEnglish, true)));
  EXPECT_TRUE(recorder.Record(Answer(cat, Direction::RussianToEnglish, false)));
  clock.now += 2 * kSecondsPerDay;
  // The same pair from another list is the same card.
  EXPECT_TRUE(recorder.Record(Answer(house, Direction::RussianToEnglish, true, "nouns")));
  EXPECT_EQ(storage.bytes.substr(0, kHistoryHeader.size()), kHistoryHeader);
  EXPECT_EQ(std::count(storage.bytes.begin(), storage.bytes.end(), '\n'), 4);

  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.records, 3);
  EXPECT_EQ(book.damagedLines, 0);
  EXPECT_EQ(book.cards.size(), 2u);
  const CardState* h = book.Find(house, Direction::RussianToEnglish);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->reviews, 2);
  EXPECT_NEAR(h->memory.stability, 10.964332, 1e-6);
  // Each direction of a pair is a card of its own, and Find gives null for one never answered.
  EXPECT_FALSE(book.Find(house, Direction::EnglishToRussian));
  const CardState* c = book.Find(cat, Direction::RussianToEnglish);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->dueDay, DayOf(kDay0) + 1);
  // Days 0 and 2 have entries; the day between, without answers, has none.
  ASSERT_EQ(book.days.size(), 2u);
  EXPECT_EQ(book.days.at(DayOf(kDay0)).answers, 2);
  EXPECT_EQ(book.days.at(DayOf(kDay0)).right, 1);
}

TEST(MemoryBook, TornAndDamagedLinesAreSkippedAndCounted) {
  MemoryStorage storage;
  // Without this the storage would not list its own file, and the book would stay empty.
  storage.exists = true;
  AnswerRecord a = Answer({"house", "dom"}, Direction::RussianToEnglish, true);
  a.time = kDay0;
  const std::string good = FormatRecordLine(a);
  // `good` ends with a line feed, so the "\r\n" after it is a line holding only a carriage return.
  // That line and the empty one count as neither records nor damage; the torn, the binary and the
  // 5000-character lines are the three damaged ones.
  storage.bytes = std::string(kHistoryHeader) + good + good.substr(0, 25) + "\n" +
                  "\x01\xff\xfe binary\n" + std::string(5000, 'x') + "\n" + good + "\r\n" + "\n" +
                  good.substr(0, good.size() - 1);
  for (size_t piece : {size_t{1}, size_t{7}, size_t{1} << 20}) {
    storage.pieceSize = piece;
    const MemoryBook book = LoadMemoryBook(storage);
    EXPECT_EQ(book.records, 3) << piece;  // the last, without its line feed, is whole
    EXPECT_EQ(book.damagedLines, 3) << piece;
  }
}

TEST(MemoryBook, EveryLineTheWriterMakesIsReadBackAsTheSameCard) {
  // Texts of the bytes written as four, up to the longest the lists hold.
  const std::string cyrillic(245, '\x86');
  const std::string longest(kMostRecordTextBytes, '$');
  const std::vector<std::pair<WordEntry, std::string>> answers = {
      {{"house", cyrillic}, "verbs"},
      {{std::string(300, 'x') + std::string(200, '$'), "dom"}, "verbs"},
      {{longest, std::string(kMostRecordTextBytes, '\xff')},
       std::string(kMostListNameBytes, '\x80')},
  };
  for (size_t piece : {size_t{7}, size_t{1} << 20}) {
    MemoryStorage storage;
    storage.pieceSize = piece;
    FixedClock clock(kDay0);
    HistoryRecorder recorder(storage, clock);
    for (const auto& [pair, list] : answers) {
      EXPECT_TRUE(recorder.Record(Answer(pair, Direction::EnglishToRussian, true, list)));
    }
    const MemoryBook book = LoadMemoryBook(storage);
    EXPECT_EQ(book.records, 3) << piece;
    EXPECT_EQ(book.damagedLines, 0) << piece;
    for (const auto& [pair, list] : answers) {
      EXPECT_TRUE(book.Find(pair, Direction::EnglishToRussian)) << pair.english.substr(0, 20);
      EXPECT_EQ(book.listDays.count(ListDaysKey(list)), 1u);
    }
  }
  // A text beyond what any list holds is not written as a line no reader
  // takes: the answer is noted as unrecorded.
  MemoryStorage storage;
  FixedClock clock(kDay0);
  HistoryRecorder recorder(storage, clock);
  const std::string beyond(kMaxRecordLineBytes / 4, '$');
  EXPECT_FALSE(recorder.Record(Answer({beyond, beyond}, Direction::EnglishToRussian, true)));
  EXPECT_EQ(storage.note, kDay0);
}

TEST(MemoryBook, AppendAfterATornLineStartsANewLine) {
  MemoryStorage storage;
  storage.exists = true;
  storage.bytes = "1\t2026-12-01T10:0";  // torn by a kill
  FixedClock clock(kDay0);
  HistoryRecorder recorder(storage, clock);
  // Append finds that the last byte is not a line feed and adds one first. Otherwise the new
  // answer would join the torn text and be lost with it.
  recorder.Record(Answer({"house", "dom"}, Direction::RussianToEnglish, true));
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.records, 1);
  EXPECT_EQ(book.damagedLines, 1);
}

TEST(MemoryBook, FailedWritesAreNotedOnceWithTheFirstTime) {
  MemoryStorage storage;
  storage.failAppends = true;
  FixedClock clock(kDay0);
  HistoryRecorder recorder(storage, clock);
  EXPECT_FALSE(recorder.Record(Answer({"house", "dom"}, Direction::RussianToEnglish, true)));
  // The second failure comes a minute later, yet the recorder and the note both keep the first
  // time.
  clock.now += 60;
  EXPECT_FALSE(recorder.Record(Answer({"cat", "koshka"}, Direction::RussianToEnglish, true)));
  EXPECT_EQ(recorder.UnrecordedSince(), kDay0);
  EXPECT_EQ(storage.note, kDay0);
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(HistoryNotices(book),
            std::vector<std::string>{"Answers since 2026-12-01 10:00 UTC were not recorded."});
}

TEST(MemoryBook, NoticesForFilesThatAreNotHistories) {
  MemoryStorage storage;
  storage.readResult = HistoryRead::NotAFile;
  EXPECT_EQ(HistoryNotices(LoadMemoryBook(storage)),
            std::vector<std::string>{
                "history/00000000000000aa.his is not a file: answers cannot be recorded."});
  storage.readResult = HistoryRead::Unreadable;
  EXPECT_EQ(HistoryNotices(LoadMemoryBook(storage)),
            std::vector<std::string>{"The history history/00000000000000aa.his cannot be read."});
  storage.ownName = "history";
  storage.readResult = HistoryRead::NotAFile;
  EXPECT_EQ(HistoryNotices(LoadMemoryBook(storage)),
            std::vector<std::string>{"history is not a folder: answers cannot be recorded."});
  MemoryStorage damaged;
  damaged.others["zelvora.his"] = "junk\n2\tx\n4\t2027-01-01T00:00:00Z\tlater\n";
  EXPECT_EQ(HistoryNotices(LoadMemoryBook(damaged)),
            (std::vector<std::string>{"2 damaged lines of zelvora.his were skipped.",
                                      "1 line of zelvora.his from a newer Zelvora skipped."}));
  EXPECT_TRUE(HistoryNotices(LoadMemoryBook(*std::make_unique<MemoryStorage>())).empty());
}

}  // namespace
}  // namespace zel
