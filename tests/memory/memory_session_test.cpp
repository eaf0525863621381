// Session tests of the memory features over the headless presenter with a
// fixed clock: what a testing visit records, what a review asks and in which
// order, and the summary and progress screens for a small known history.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "host/storage/history_files.h"
#include "tests/memory/memory_fakes.h"
#include "tests/testing/testing_session.h"
#include "trainer/review/memory_context.h"
#include "trainer/review/review_screens.h"
#include "trainer/review/review_session.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/run_testing.h"

namespace zel {
namespace {

using test::Entries;
using test::FixedClock;
using test::ListBytes;
using test::QuizDriver;
using test::Row;
using test::TestingSession;

const UtcSeconds kDay0 = *ParseRecordTime("2026-12-01T09:00:00Z");

std::vector<AnswerRecord> ReadRecords(const std::string& bytes) {
  std::vector<AnswerRecord> records;
  size_t start = 0;
  for (size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
    const std::string_view line = std::string_view(bytes).substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const std::optional<RecordView> view = ParseRecordLine(line);
    EXPECT_TRUE(view) << line;
    if (view) records.push_back(*DecodeRecord(*view));
  }
  return records;
}

class MemorySession : public ::testing::Test {
 protected:
  MemorySession() { s.dir.Write("four.rus", ListBytes(list)); }

  void Answer(const WordEntry& pair, Direction d, bool right, UtcSeconds when) {
    clock.now = when;
    recorder.Record({0, "four", pair.english, pair.russian, d, QuestionKind::TypedAnswer,
                     AnswerStyle::Lenient, right});
  }
  // Every card of the list answered on day 0, the Russian-to-English card
  // of the second pair wrongly.
  void TestedOnDay0() {
    for (const WordEntry& pair : list) {
      for (Direction d : {Direction::RussianToEnglish, Direction::EnglishToRussian}) {
        Answer(pair, d, !(pair == list[1] && d == Direction::RussianToEnglish), kDay0);
      }
    }
  }
  // A review on `day` (days after day 0) with lenient typed answers,
  // answered right; the prompts asked in order.
  std::vector<std::string> Review(int day) {
    clock.now = kDay0 + day * kSecondsPerDay;
    RecordAnswers(s.trainer, recorder);
    QuizDriver driver(s);
    // The review's own end-of-card messages lead on with Enter.
    s.presenter.OnWait([&](const Screen& screen) {
      const std::string row24 = Row(screen, 24);
      if (s.presenter.KeysLeft() == 0 && (row24.find("for the next card") != std::string::npos ||
                                          row24.find("to see the summary") != std::string::npos)) {
        s.presenter.Press(CharKey(kEnter));
        return;
      }
      driver.OnWait(screen);
    });
    s.presenter.Type("12");
    s.Run([&] { RunReview(s.trainer, memory, {}, kNewCardsPerDay); });
    return driver.asked;
  }

  TestingSession s;
  const std::vector<WordEntry> list = Entries(4);
  PosixHistoryStorage storage{s.dir.path(), s.dir.path() + "/state"};
  FixedClock clock{kDay0};
  HistoryRecorder recorder{storage, clock};
  MemoryContext memory{storage, clock, &recorder};
};

struct VisitRun {
  std::vector<Screen> screens;
  std::vector<std::string> asked;
};

// A whole test of four.rus, typed answers in both directions, the second
// entry's Russian-to-English question answered wrongly.
VisitRun RunTestVisit(TestingSession& s) {
  VisitRun run;
  QuizDriver driver(s);
  const std::string wrongPrompt = Entries(4)[1].russian;
  driver.answerWrong = [&](const std::string& prompt) { return prompt == wrongPrompt; };
  s.presenter.OnWait([&](const Screen& screen) {
    run.screens.push_back(screen);
    driver.OnWait(screen);
  });
  s.presenter.Type("1four\r21");
  s.Run([&] { RunTesting(s.trainer); });
  run.asked = driver.asked;
  return run;
}

bool SameScreens(const std::vector<Screen>& a, const std::vector<Screen>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        if (!(a[i].CellAt(row, column) == b[i].CellAt(row, column))) return false;
      }
    }
    if (a[i].Pixels() != b[i].Pixels()) return false;
  }
  return true;
}

TEST_F(MemorySession, TestVisitWritesExactlyItsAnswers) {
  RecordAnswers(s.trainer, recorder);
  const VisitRun run = RunTestVisit(s);
  ASSERT_EQ(run.asked.size(), 8u);
  const std::string bytes = s.dir.Read(storage.OwnFile());
  EXPECT_EQ(bytes.substr(0, kHistoryHeader.size()), kHistoryHeader);
  const std::vector<AnswerRecord> records = ReadRecords(bytes);
  ASSERT_EQ(records.size(), 8u);
  for (size_t i = 0; i < records.size(); ++i) {
    const AnswerRecord& r = records[i];
    const Direction d = i < 4 ? Direction::RussianToEnglish : Direction::EnglishToRussian;
    EXPECT_EQ(r.direction, d);
    EXPECT_EQ(d == Direction::RussianToEnglish ? r.russian : r.english, run.asked[i]);
    EXPECT_EQ(r.right, r.russian != list[1].russian || d == Direction::EnglishToRussian);
    EXPECT_EQ(r.list, "four");
    EXPECT_EQ(r.kind, QuestionKind::TypedAnswer);
    EXPECT_EQ(r.style, AnswerStyle::Lenient);
    EXPECT_EQ(r.time, kDay0);
  }
}

// A retest judges every answer exactly, also in a lenient visit, and its
// records say so.
TEST_F(MemorySession, RetestAnswersAreRecordedWithTheirKindAndTheStyleThatJudgedThem) {
  RecordAnswers(s.trainer, recorder);
  s.Load(list);
  TestingState& state = s.state();
  state.listName = "four";
  state.activity = Activity::Retesting;
  state.answerStyle = AnswerStyle::Lenient;
  state.questionKind = QuestionKind::MultipleChoice;
  state.direction = Direction::EnglishToRussian;
  state.retestEtoR.Slot(1) = {list[2].english, list[2].russian, true};
  state.retestEtoR.pending = state.retestEtoR.size = 1;
  QuizDriver driver(s);
  s.Run([&] { RunQuestions(s.trainer); });
  ASSERT_EQ(driver.asked, std::vector<std::string>{list[2].english});
  const std::vector<AnswerRecord> records = ReadRecords(s.dir.Read(storage.OwnFile()));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (AnswerRecord{kDay0, "four", list[2].english, list[2].russian,
                                      Direction::EnglishToRussian, QuestionKind::MultipleChoice,
                                      AnswerStyle::Exact, true}));
}

TEST(MemorySessionScreens, RecordingOrFailingToRecordNeverChangesATestsScreens) {
  VisitRun plain, recorded, failing;
  {
    TestingSession s;
    s.dir.Write("four.rus", ListBytes(Entries(4)));
    plain = RunTestVisit(s);
  }
  for (VisitRun* run : {&recorded, &failing}) {
    TestingSession s;
    s.dir.Write("four.rus", ListBytes(Entries(4)));
    // A file where the history folder should be: every write fails.
    if (run == &failing) s.dir.Write("history", "");
    PosixHistoryStorage storage(s.dir.path(), s.dir.path() + "/state");
    FixedClock clock(kDay0);
    HistoryRecorder recorder(storage, clock);
    RecordAnswers(s.trainer, recorder);
    *run = RunTestVisit(s);
    if (run == &failing) {
      EXPECT_EQ(recorder.UnrecordedSince(), kDay0);
      EXPECT_EQ(storage.UnrecordedNote(), kDay0);
    }
  }
  ASSERT_EQ(plain.asked.size(), 8u);
  EXPECT_EQ(recorded.asked, plain.asked);
  EXPECT_EQ(failing.asked, plain.asked);
  EXPECT_TRUE(SameScreens(recorded.screens, plain.screens));
  EXPECT_TRUE(SameScreens(failing.screens, plain.screens));
}

TEST_F(MemorySession, ReviewAsksTheMissedCardFirstAndNotCardsAnsweredRightTwice) {
  TestedOnDay0();
  // The first pair's Russian-to-English card was answered right twice.
  Answer(list[0], Direction::RussianToEnglish, true, kDay0 + 3600);
  // The next day only the missed card is due.
  EXPECT_EQ(Review(1), std::vector<std::string>{list[1].russian});
}

TEST_F(MemorySession, MostOverdueCardComesFirst) {
  TestedOnDay0();
  // Two days later every card is due; the missed one has been due longest.
  const std::vector<std::string> asked = Review(2);
  ASSERT_EQ(asked.size(), 8u);
  EXPECT_EQ(asked[0], list[1].russian);
  // The review's answers are recorded too: the second review finds none due.
  EXPECT_TRUE(Review(2).empty());
  EXPECT_EQ(s.screen().TextAt(3, 35, 14), "Nothing is due");
}

TEST_F(MemorySession, NewCardsComeAfterDueOnesUpToTheDailyNumber) {
  s.dir.Write("big.rus", ListBytes(Entries(8)));
  Answer(list[1], Direction::RussianToEnglish, false, kDay0);
  // The missed card, then 10 new cards of four.rus and big.rus (whose first
  // four pairs are those of four.rus, so the same cards), in list order.
  const std::vector<std::string> asked = Review(1);
  ASSERT_EQ(asked.size(), 11u);
  EXPECT_EQ(asked[0], list[1].russian);
  EXPECT_EQ(asked[1], list[0].russian);
  EXPECT_EQ(asked[2], list[0].english);
  EXPECT_EQ(asked[3], list[1].english);
  // The same day, the 10 new cards of the day have been shown.
  EXPECT_TRUE(Review(1).empty());
}

TEST_F(MemorySession, MultipleChoiceWithTooFewDifferentAnswersGivesTheNoticeAndAsksAgain) {
  // Three different English expressions among the lists' pairs.
  std::vector<WordEntry> few = list;
  few[3].english = few[0].english;
  s.dir.Write("four.rus", ListBytes(few));
  std::vector<Screen> screens;
  s.presenter.OnWait([&](const Screen& screen) { screens.push_back(screen); });
  // Multiple choice, Esc at the notice, then typed answers.
  s.presenter.Type(
      "11\x1b"
      "2");
  s.Run([&] { RunReview(s.trainer, memory, {}, kNewCardsPerDay); });
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_EQ(screens[2].TextAt(9, 19, 43), "A multiple choice test needs four different");
  EXPECT_EQ(screens[2].TextAt(10, 18, 45), "English expressions, and this list has fewer.");
  EXPECT_EQ(screens[3].TextAt(10, 25, 28), "<1>  a multiple choice test?");
  EXPECT_EQ(screens[4].TextAt(13, 16, 17), "Type your answer:");
}

TEST_F(MemorySession, SummaryShowsTheSessionAndTheCardsDueOnTheNextDays) {
  s.dir.Write("four.rus", ListBytes({list[0], list[1]}));
  TestedOnDay0();  // only the two pairs of the list count
  Review(1);       // the missed card, answered right
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.Mode(), GraphicsMode);
  EXPECT_EQ(screen.TextAt(3, 34, 14), "Review summary");
  EXPECT_EQ(screen.TextAt(5, 8, 25), "Cards reviewed:        1 ");
  EXPECT_EQ(screen.TextAt(6, 8, 25), "Answered right:        1 ");
  EXPECT_EQ(screen.TextAt(7, 8, 28), "Score:                 100 %");
  EXPECT_EQ(Row(screen, 9), "       The next card is due tomorrow, 2026-12-03.");
  EXPECT_EQ(screen.TextAt(19, 12, 10), "02  03  04");
  // Tomorrow the three cards answered right on day 0 (interval 2 days); the
  // day after, the missed card (stability 1.89 days after its right answer).
  EXPECT_EQ(screen.TextAt(20, 11, 11), "  0   3   1");
  for (int row = 13; row <= 18; ++row) {
    EXPECT_EQ(screen.CellAt(row, 16).ch, 219) << row;
    EXPECT_EQ(screen.CellAt(row, 17).ch, 219) << row;
    EXPECT_EQ(screen.CellAt(row, 16).foreground, 11);
  }
  EXPECT_EQ(screen.CellAt(12, 16).ch, ' ');
  EXPECT_EQ(screen.CellAt(18, 20).ch, 219);
  EXPECT_EQ(screen.CellAt(17, 20).ch, 219);
  EXPECT_EQ(screen.CellAt(16, 20).ch, ' ');
  EXPECT_EQ(screen.CellAt(18, 12).ch, ' ');
  EXPECT_EQ(Row(screen, 24).find("Press <Enter> to end the review."), 24u);
}

// A summary with cards still to review today says so before the next due
// day: a session left early, or new cards of today's number not yet shown.
TEST_F(MemorySession, SummarySaysWhatIsLeftForToday) {
  struct Case {
    int newPerDay;
    size_t answeredBeforeEsc;  // 0: every card of the session
    std::string row9, row10;
  };
  const Case cases[] = {
      {10, 3, "       Still to review today: 5 new cards.",
       "       After them, the next card is due on 2026-12-03, in 2 days."},
      {2, 0, "       The next card is due on 2026-12-03, in 2 days.", ""},
  };
  for (const Case& c : cases) {
    TestingSession session;
    session.dir.Write("four.rus", ListBytes(list));
    PosixHistoryStorage folder{session.dir.path(), session.dir.path() + "/state"};
    HistoryRecorder writer{folder, clock};
    MemoryContext context{folder, clock, &writer};
    RecordAnswers(session.trainer, writer);
    QuizDriver driver(session);
    session.presenter.OnWait([&](const Screen& screen) {
      const std::string row24 = Row(screen, 24);
      if (session.presenter.KeysLeft() == 0 &&
          (row24.find("for the next card") != std::string::npos ||
           row24.find("to see the summary") != std::string::npos)) {
        const bool leave = driver.asked.size() == c.answeredBeforeEsc;
        session.presenter.Press(CharKey(leave ? kEsc : kEnter));
        return;
      }
      driver.OnWait(screen);
    });
    session.presenter.Type("12");
    session.Run([&] { RunReview(session.trainer, context, {}, c.newPerDay); });
    const Screen& screen = session.screen();
    EXPECT_EQ(screen.TextAt(3, 34, 14), "Review summary") << c.newPerDay;
    EXPECT_EQ(Row(screen, 9), c.row9);
    EXPECT_EQ(Row(screen, 10), c.row10);
  }
}

TEST_F(MemorySession, NothingDueSaysWhenTheNextCardFallsDueAndShowsNotices) {
  TestedOnDay0();
  s.dir.Write(storage.OwnFile(), s.dir.Read(storage.OwnFile()) + "damaged line\n");
  storage.NoteUnrecorded(kDay0 + 600);
  clock.now = kDay0;
  s.Run([&] { RunReview(s.trainer, memory, {"four"}, 0); });
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(6, 8, 31), "There is no card to review now.");
  EXPECT_EQ(Row(screen, 8), "       The next card is due tomorrow, 2026-12-02.");
  EXPECT_EQ(Row(screen, 21), "     Answers since 2026-12-01 09:10 UTC were not recorded.");
  EXPECT_EQ(Row(screen, 22), "     1 damaged line of " + storage.OwnFile() + " was skipped.");
  // The program ended on the screen (a kill): the note stays for the next
  // one. Left with Enter once shown, it is gone.
  EXPECT_TRUE(storage.UnrecordedNote());
  s.presenter.Press(CharKey(kEnter));
  s.Run([&] { RunReview(s.trainer, memory, {"four"}, 0); });
  EXPECT_EQ(Row(s.screen(), 21), "     Answers since 2026-12-01 09:10 UTC were not recorded.");
  EXPECT_FALSE(storage.UnrecordedNote());
}

TEST_F(MemorySession, ProgressShowsListsByHowWellTheyAreKnownAndTheLast30Days) {
  const WordEntry p1{"go", "idti"}, p2{"see", "videtx"};
  s.dir.Write("verbs.rus", ListBytes({p1, p2}));
  s.dir.Write("nouns.rus", ListBytes(Entries(3)));
  const UtcSeconds today = kDay0 + 20 * kSecondsPerDay;
  auto ago = [&](int days) { return today - days * kSecondsPerDay; };
  // p1 from Russian: right after 15, 13 and 2 days: stability 46 days.
  Answer(p1, Direction::RussianToEnglish, true, ago(15));
  Answer(p1, Direction::RussianToEnglish, true, ago(13));
  Answer(p1, Direction::RussianToEnglish, true, ago(2));
  Answer(p1, Direction::EnglishToRussian, true, ago(1));
  Answer(p2, Direction::RussianToEnglish, false, ago(1));
  std::vector<std::string> notices;
  const std::vector<NamedList> lists = LoadMemoryLists(s.trainer, {"verbs", "nouns"}, notices);
  ASSERT_EQ(lists.size(), 2u);
  DrawProgress(s.trainer, lists, LoadMemoryBook(storage), DayOf(today), notices);
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(3, 34, 13), "Your progress");
  EXPECT_EQ(screen.TextAt(5, 56, 21), " new  learning  known");
  EXPECT_EQ(screen.TextAt(6, 6, 5), "verbs");
  EXPECT_EQ(screen.TextAt(6, 56, 21), "   1         2      1");
  EXPECT_EQ(screen.TextAt(7, 56, 21), "   6         0      0");
  // verbs: 4 cards of the largest list's 6, so 54 of 80 half cells: 6
  // cells well known, 14 learning, 7 new; nouns: 40 cells new.
  auto colours = [&](int row, int from, int to) {
    std::string text;
    for (int c = from; c <= to; ++c) {
      const Cell& cell = screen.CellAt(row, c);
      text += cell.ch == 219 ? static_cast<char>('a' + cell.foreground) : '.';
    }
    return text;
  };
  EXPECT_EQ(colours(6, 15, 42),
            std::string(6, 'k') + std::string(14, 'o') + std::string(7, 'h') + ".");
  EXPECT_EQ(colours(7, 15, 55), std::string(40, 'h') + ".");
  EXPECT_EQ(screen.TextAt(14, 43, 22), " 5 answers, 80 % right");
  // Yesterday (column 66, before today's at 68): 2 answers, 1 right, as
  // tall as the tallest: 2 cells right under 3 cells wrong. Two days ago
  // (column 64) and 15 days ago (column 38): 1 answer, right, half as tall
  // (2.5 cells).
  for (int row = 15; row <= 17; ++row) EXPECT_EQ(colours(row, 64, 66), "..m") << row;
  for (int row = 18; row <= 19; ++row) EXPECT_EQ(colours(row, 64, 66), "k.k") << row;
  EXPECT_EQ(screen.CellAt(17, 64).ch, 220);
  EXPECT_EQ(screen.CellAt(17, 64).foreground, 10);
  EXPECT_EQ(colours(19, 38, 38), "k");
  EXPECT_EQ(colours(18, 38, 38), "k");
  EXPECT_EQ(screen.CellAt(17, 38).ch, 220);
  EXPECT_EQ(screen.CellAt(16, 38).ch, ' ');
  EXPECT_EQ(screen.CellAt(19, 68).ch, ' ');   // nothing today
  EXPECT_EQ(screen.TextAt(20, 12, 2), "23");  // 28 days before 21 December
  EXPECT_EQ(screen.TextAt(20, 68, 2), "21");
}

// With lists named, the 30-day chart counts the answers given in those
// lists' tests and reviews (whatever the case of the name they were tested
// by), as the bars above it count those lists' cards.
TEST_F(MemorySession, ProgressChartOfNamedListsCountsTheirAnswersOnly) {
  s.dir.Write("verbs.rus", ListBytes({list[0], list[1]}));
  const UtcSeconds today = kDay0 + kSecondsPerDay;
  auto answerIn = [&](const char* listName, const WordEntry& pair, bool right) {
    clock.now = kDay0;
    recorder.Record({0, listName, pair.english, pair.russian, Direction::RussianToEnglish,
                     QuestionKind::TypedAnswer, AnswerStyle::Lenient, right});
  };
  answerIn("verbs", list[0], true);
  answerIn("VERBS", list[1], false);
  answerIn("four", list[0], true);
  answerIn("four", list[2], true);
  std::vector<std::string> notices;
  const std::vector<NamedList> verbs = LoadMemoryLists(s.trainer, {"verbs.rus"}, notices);
  ASSERT_EQ(verbs.size(), 1u);
  struct Case {
    ProgressChart chart;
    std::string line;
  };
  for (const Case& c : {Case{ProgressChart::ShownLists, " 2 answers, 50 % right"},
                        Case{ProgressChart::AllAnswers, " 4 answers, 75 % right"}}) {
    DrawProgress(s.trainer, verbs, LoadMemoryBook(storage), DayOf(today), notices, c.chart);
    EXPECT_EQ(s.screen().TextAt(14, 43, 22), c.line);
  }
}

}  // namespace
}  // namespace zel
