// Two copies of one device's history made one by content: no line of
// either is lost, none doubled, each copy's order kept, the records in
// time order, and the result the same whichever copy comes first.
#include "trainer/memory/history/history_copies.h"

#include <gtest/gtest.h>

#include "trainer/memory/history/answer_record.h"

namespace zel {
namespace {

const UtcSeconds kT0 = *ParseRecordTime("2026-12-01T10:00:00Z");

std::string Line(int seconds, const std::string& word) {
  return FormatRecordLine({kT0 + seconds, "l", word, "x", Direction::RussianToEnglish,
                           QuestionKind::TypedAnswer, AnswerStyle::Lenient, true});
}

const std::string kHeader = std::string(kHistoryHeader) + "# device: laptop\n";

TEST(HistoryCopies, EveryLineOfEitherCopyIsKeptOnceInTimeOrder) {
  const std::string renamed = "# device: my laptop\n";
  struct Case {
    const char* what;
    std::string a, b, merged;
  };
  const std::vector<Case> cases = {
      {"the same copy", kHeader + Line(0, "a"), kHeader + Line(0, "a"), kHeader + Line(0, "a")},
      {"a copy that only grew", kHeader + Line(0, "a"), kHeader + Line(0, "a") + Line(9, "b"),
       kHeader + Line(0, "a") + Line(9, "b")},
      // A longer copy of other answers (a forged or a stale one) removes none.
      {"copies that went apart", kHeader + Line(0, "a") + Line(20, "c") + Line(40, "e"),
       kHeader + Line(0, "a") + Line(10, "b") + Line(30, "d") + Line(50, "f") + Line(60, "g"),
       kHeader + Line(0, "a") + Line(10, "b") + Line(20, "c") + Line(30, "d") + Line(40, "e") +
           Line(50, "f") + Line(60, "g")},
      {"a comment stays after the record before it",
       kHeader + Line(0, "a") + renamed + Line(20, "c"), kHeader + Line(10, "b"),
       kHeader + Line(0, "a") + renamed + Line(10, "b") + Line(20, "c")},
      {"lines of one copy twice, of the other once", kHeader + Line(0, "a") + Line(0, "a"),
       kHeader + Line(0, "a") + Line(5, "b"), kHeader + Line(0, "a") + Line(0, "a") + Line(5, "b")},
      {"the same lines in another order", kHeader + Line(5, "x") + Line(5, "y"),
       kHeader + Line(5, "y") + Line(5, "x"), kHeader + Line(5, "x") + Line(5, "y")},
      {"a line torn by a kill is the line it began", kHeader + Line(0, "a") + "2\t2026-12-01T1",
       kHeader + Line(0, "a") + Line(7, "b"), kHeader + Line(0, "a") + Line(7, "b")},
      {"or a line of its own", kHeader + Line(0, "a") + "2\t2026-11",
       kHeader + Line(0, "a") + Line(7, "b"),
       kHeader + Line(0, "a") + "2\t2026-11\n" + Line(7, "b")},
      {"an empty copy", "", kHeader + Line(0, "a"), kHeader + Line(0, "a")},
  };
  for (const Case& c : cases) {
    const std::string merged = MergeHistoryCopies(c.a, c.b);
    EXPECT_EQ(merged, c.merged) << c.what;
    EXPECT_TRUE(HoldsEveryLine(merged, c.a) && HoldsEveryLine(merged, c.b)) << c.what;
    EXPECT_EQ(MergeHistoryCopies(merged, c.a), merged) << c.what;
    EXPECT_EQ(MergeHistoryCopies(merged, c.b), merged) << c.what;
  }
  // Either copy first, the same file.
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(MergeHistoryCopies(cases[i].b, cases[i].a), cases[i].merged) << cases[i].what;
  }
}

TEST(HistoryCopies, LinesLackingAreCountedAsOftenAsTheCopyHoldsThem) {
  const std::string file = kHeader + Line(0, "a") + Line(9, "b");
  EXPECT_EQ(LinesLacking(file, kHeader + Line(0, "a")), 0);
  EXPECT_EQ(LinesLacking(file, Line(9, "b") + Line(0, "a")), 0);
  EXPECT_EQ(LinesLacking(file, Line(0, "a") + Line(0, "a") + Line(3, "c")), 2);
  EXPECT_FALSE(HoldsEveryLine(kHeader, file));
}

}  // namespace
}  // namespace zel
