// A changed pair keeps its cards' answers: the edit flow's record of the
// change, its line in the history, and the book's replay of it in time
// order on every device's files.
#include <gtest/gtest.h>

#include "host/storage/history_files.h"
#include "tests/memory/memory_fakes.h"
#include "tests/wordlists/list_flows.h"
#include "trainer/memory/history/history_recorder.h"
#include "trainer/memory/memory_book.h"
#include "trainer/review/memory_context.h"
#include "trainer/wordlists/flows.h"

namespace zel {
namespace {

using test::FixedClock;
using test::MemoryStorage;

const UtcSeconds kDay0 = *ParseRecordTime("2026-12-01T10:00:00Z");
const WordEntry kTypo{"to reed", "chitatx"};
const WordEntry kFixed{"to read", "chitatx"};
const Direction kRuEn = Direction::RussianToEnglish;
const Direction kEnRu = Direction::EnglishToRussian;

class Renames : public ::testing::Test {
 protected:
  void Answer(const WordEntry& pair, Direction d, bool right, int day) {
    clock.now = kDay0 + day * kSecondsPerDay;
    recorder.Record({0, "verbs", pair.english, pair.russian, d, QuestionKind::TypedAnswer,
                     AnswerStyle::Lenient, right});
  }
  void Rename(const WordEntry& from, const WordEntry& to, int day) {
    clock.now = kDay0 + day * kSecondsPerDay;
    recorder.RecordRenames("verbs", {{from, to}});
  }
  MemoryStorage storage;
  FixedClock clock{kDay0};
  HistoryRecorder recorder{storage, clock};
};

TEST(RenameRecord, IsAVersionThreeLineOfEightFieldsThatReadsBack) {
  const RenameRecord record{kDay0, "my;list", "don't", "\x85o", "do", "x$y"};
  const std::string line = FormatRenameLine(record);
  EXPECT_EQ(line,
            "3\t2026-12-01T10:00:00Z\trenamed\tmy\\x3blist\tdon\\x27t\t\\x85o\tdo\tx\\x24y\n");
  // The view is of the line's bytes, which stay.
  const std::string withoutFeed = line.substr(0, line.size() - 1);
  const std::optional<RecordView> view = ParseRecordLine(withoutFeed);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->recordKind, RecordKind::Renamed);
  EXPECT_EQ(view->time, kDay0);
  EXPECT_EQ(view->english, "don\\x27t");
  EXPECT_EQ(view->newRussian, "x\\x24y");
  // Damaged forms are refused; none is an answer.
  for (const std::string bad : {"3\t2026-12-01T10:00:00Z\trenamed\tl\ta\tb\tc",
                                "3\t2026-12-01T10:00:00Z\tmoved\tl\ta\tb\tc\td",
                                "3\t2026-12-01T10:00:00Z\trenamed\tl\ta\tb\tc\td\te",
                                "3\t2026-12-01\trenamed\tl\ta\tb\tc\td",
                                "3\t2026-12-01T10:00:00Z\trenamed\tl\ta;\tb\tc\td"}) {
    EXPECT_FALSE(ParseRecordLine(bad)) << bad;
  }
}

TEST_F(Renames, AnswersFollowTheChangedPairInBothDirections) {
  Answer(kTypo, kRuEn, true, 0);
  Answer(kTypo, kEnRu, false, 0);
  Answer(kTypo, kRuEn, true, 2);
  Rename(kTypo, kFixed, 3);
  Answer(kFixed, kRuEn, true, 13);
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.renames, 1);
  EXPECT_FALSE(book.Find(kTypo, kRuEn));
  EXPECT_FALSE(book.Find(kTypo, kEnRu));
  const CardState* fixed = book.Find(kFixed, kRuEn);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->reviews, 3);
  // Good, Good after 2 days, Good after 11: the same state as had the
  // pair never changed (fsrs_test's hand-worked sequence).
  EXPECT_NEAR(fixed->memory.stability, 46.280217, 1e-6);
  ASSERT_TRUE(book.Find(kFixed, kEnRu));
  EXPECT_EQ(book.Find(kFixed, kEnRu)->reviews, 1);
  // The old texts, answered again after the change, are a new card.
  Answer(kTypo, kRuEn, true, 14);
  EXPECT_EQ(LoadMemoryBook(storage).Find(kTypo, kRuEn)->reviews, 1);
}

TEST_F(Renames, ChangedIntoAPairWithAnswersTheTwoCardsAreOne) {
  Answer(kTypo, kRuEn, true, 0);
  Answer(kFixed, kRuEn, false, 1);
  Answer(kTypo, kRuEn, true, 2);
  Rename(kTypo, kFixed, 4);
  const MemoryBook book = LoadMemoryBook(storage);
  const CardState* card = book.Find(kFixed, kRuEn);
  ASSERT_TRUE(card);
  // Every answer of both, in time order: right, wrong a day later, right.
  EXPECT_EQ(card->reviews, 3);
  EXPECT_EQ(card->lapses, 1);
  EXPECT_EQ(card->lastDay, DayOf(kDay0) + 2);
  EXPECT_EQ(book.cards.size(), 1u);
  // In the answer log the three are one card's.
  ASSERT_EQ(book.log.size(), 3u);
  EXPECT_EQ(book.log[0].card, book.log[1].card);
  EXPECT_EQ(book.log[1].card, book.log[2].card);
}

TEST_F(Renames, OtherDevicesAnswersAreTakenInTimeOrder) {
  // Another device answered the old pair after this one changed it: that
  // answer is a new card's; one before the change follows it.
  Answer(kTypo, kRuEn, true, 0);
  Rename(kTypo, kFixed, 5);
  AnswerRecord early{kDay0 + 2 * kSecondsPerDay,
                     "verbs",
                     kTypo.english,
                     kTypo.russian,
                     kRuEn,
                     QuestionKind::TypedAnswer,
                     AnswerStyle::Lenient,
                     true};
  AnswerRecord late = early;
  late.time = kDay0 + 7 * kSecondsPerDay;
  storage.others["history/00000000000000bb.his"] =
      std::string(kHistoryHeader) + FormatRecordLine(early) + FormatRecordLine(late);
  const MemoryBook book = LoadMemoryBook(storage);
  EXPECT_EQ(book.Find(kFixed, kRuEn)->reviews, 2);
  EXPECT_EQ(book.Find(kTypo, kRuEn)->reviews, 1);
  // A change of a pair that never had answers changes nothing.
  Rename({"never", "nikogda"}, {"not ever", "nikogda"}, 8);
  EXPECT_EQ(LoadMemoryBook(storage).cards.size(), 2u);
}

TEST(RenameOrder, EachCardReachesThePairItBecame) {
  const WordEntry a{"a", "a"}, b{"b", "b"}, c{"c", "c"}, d{"d", "d"};
  using Changes = std::vector<std::pair<WordEntry, WordEntry>>;
  struct Case {
    const char* name;
    Changes changes;
    Changes ordered;
  };
  const std::vector<Case> cases = {
      {"independent changes keep the walk's order", {{a, b}, {c, d}}, {{a, b}, {c, d}}},
      // b must leave for c before a arrives in b.
      {"a chain goes from its end", {{a, b}, {b, c}}, {{b, c}, {a, b}}},
      {"a swap cannot be recorded", {{a, b}, {b, a}, {c, d}}, {{c, d}}},
  };
  for (const Case& c : cases) EXPECT_EQ(RenameOrder(c.changes), c.ordered) << c.name;
}

// The edit flow records what it changed once the list is written, and only
// then; the flow's screens are those of any edit.
TEST(RenamesOfTheEditFlow, AChangedPairKeepsItsMemory) {
  // Russian that the phonetic keys type as it is written.
  const WordEntry typo{"to reed", "a1"};
  const WordEntry fixed{"to read", "a1"};
  const std::vector<WordEntry> three = {{"cat", "a0"}, typo, {"dog", "a2"}};
  test::ExistingListSession s(test::ListBytes(three), EditList);
  PosixHistoryStorage storage(s.dir.path(), s.dir.path() + "/state");
  FixedClock clock(kDay0);
  HistoryRecorder recorder(storage, clock);
  RecordAnswers(s.trainer, recorder);
  recorder.Record({0, "list", typo.english, typo.russian, kRuEn, QuestionKind::TypedAnswer,
                   AnswerStyle::Lenient, true});
  clock.now += kSecondsPerDay;
  // Keep cat, change "to reed" (the Russian typed as it was), keep the rest.
  s.presenter.Type("KC");
  test::TypePair(s.presenter, "to read", "a1");
  s.presenter.Type("F\r");
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  const std::string history = s.dir.Read(storage.OwnFile());
  EXPECT_NE(history.find("3\t2026-12-02T10:00:00Z\trenamed\tlist\tto reed\ta1\tto read\ta1\n"),
            std::string::npos)
      << history;
  const MemoryBook book = LoadMemoryBook(storage);
  ASSERT_TRUE(book.Find(fixed, kRuEn));
  EXPECT_EQ(book.Find(fixed, kRuEn)->reviews, 1);

  // Left with Esc, nothing is written and nothing recorded.
  test::ExistingListSession left(test::ListBytes(three), EditList);
  PosixHistoryStorage leftStorage(left.dir.path(), left.dir.path() + "/state");
  HistoryRecorder leftRecorder(leftStorage, clock);
  RecordAnswers(left.trainer, leftRecorder);
  left.presenter.Type("KC");
  test::TypePair(left.presenter, "to read", "a1");
  left.presenter.Press(CharKey(kEsc));
  left.Run();
  EXPECT_FALSE(left.dir.Exists(leftStorage.OwnFile()));
}

}  // namespace
}  // namespace zel
