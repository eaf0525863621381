// The memory's fit as a review or progress run meets it: the progress
// screen says which weights schedule, on how many answers they were fitted
// and what they gain, with the reviews a day ahead and the leeches; the
// note of a fit serves the same answers and no others; Esc stops a fit;
// the review's summary names the cards it made leeches; --retention moves
// the due days.
#include "trainer/review/fitted_schedule.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/storage/history_files.h"
#include "tests/memory/memory_fakes.h"
#include "tests/support/simulated_learner.h"
#include "tests/testing/testing_session.h"
#include "trainer/review/memory_programs.h"
#include "trainer/review/review_session.h"

namespace zel {
namespace {

using test::FixedClock;
using test::ListBytes;
using test::QuizDriver;
using test::Row;
using test::TestingSession;

const UtcSeconds kDay0 = *ParseRecordTime("2026-12-01T09:00:00Z");

// A simulated learner's answers as another device's history of the
// session's folder, its cards pairs of the list "sim" (two a pair); the
// day after the last answer.
UtcSeconds WriteLearner(TestingSession& s, const test::LearnerPlan& plan) {
  const AnswerLog log = test::SimulateLearner(plan);
  uint32_t cards = 0;
  for (const LoggedAnswer& a : log) cards = std::max(cards, a.card + 1);
  std::vector<WordEntry> pairs;
  for (uint32_t p = 0; p < (cards + 1) / 2 && p < kMaxListEntries; ++p) {
    pairs.push_back({"word " + std::to_string(p), "a" + std::to_string(p)});
  }
  s.dir.Write("sim.rus", ListBytes(pairs));
  std::string history(kHistoryHeader);
  const UtcDay shift = DayOf(kDay0) - log.front().day;
  for (size_t i = 0; i < log.size(); ++i) {
    const LoggedAnswer& a = log[i];
    if (a.card / 2 >= pairs.size()) continue;
    const WordEntry& pair = pairs[a.card / 2];
    history += FormatRecordLine(
        {(a.day + shift) * kSecondsPerDay + 36000 + static_cast<int>(i % 3600), "sim", pair.english,
         pair.russian, a.card % 2 ? Direction::EnglishToRussian : Direction::RussianToEnglish,
         QuestionKind::TypedAnswer, AnswerStyle::Lenient, a.right});
  }
  std::filesystem::create_directory(s.dir.File("history"));
  s.dir.Write("history/00000000000000bb.his", history);
  return (log.back().day + shift + 1) * kSecondsPerDay + 3600;
}

class FittedSchedule : public ::testing::Test {
 protected:
  // `zelvora2 --progress` (with `more` options) until it waits to leave.
  const Screen& Progress(std::vector<std::string> more = {}) {
    ProgramArguments args;
    args.Add("progress", {});
    for (size_t i = 0; i + 1 < more.size(); i += 2) args.Add(more[i], more[i + 1]);
    s.Run([&] { RunTrainerWithMemory(s.trainer, memory, args); });
    return s.screen();
  }
  TestingSession s;
  PosixHistoryStorage storage{s.dir.path(), s.dir.path() + "/state"};
  FixedClock clock{kDay0};
  HistoryRecorder recorder{storage, clock};
  MemoryContext memory{storage, clock, &recorder};
};

TEST_F(FittedSchedule, ProgressSaysWhichWeightsScheduleAndTheWorkAhead) {
  test::LearnerPlan plan;
  plan.days = 120;
  plan.newCardsPerDay = 3;
  clock.now = WriteLearner(s, plan);
  const Screen& screen = Progress();
  const std::string weights = Row(screen, 4);
  EXPECT_EQ(weights.find("     Your own memory, fitted on "), 0u) << weights;
  EXPECT_NE(weights.find(" answers: "), std::string::npos) << weights;
  EXPECT_NE(weights.find("% better than the defaults."), std::string::npos) << weights;
  EXPECT_EQ(Row(screen, 13).find("     At 90% recall: about "), 0u) << Row(screen, 13);
  // The harder memory forgets: its leeches are named, with their list.
  EXPECT_EQ(Row(screen, 21).find("     Leech (forgotten "), 0u) << Row(screen, 21);
  EXPECT_NE(Row(screen, 21).find(", in sim."), std::string::npos);

  // The fit was kept: a note of other weights for the same answers is
  // taken as it is, and one for other answers is not.
  const std::optional<std::string> kept = storage.FitNote();
  ASSERT_TRUE(kept);
  std::optional<MemoryFit> note = ParseFitNote(*kept);
  ASSERT_TRUE(note);
  note->source = WeightsSource::NotBetter;
  storage.KeepFitNote(FormatFitNote(*note));
  EXPECT_EQ(Row(Progress(), 4).find("     The default memory: fitted on "), 0u);
  note->inputHash ^= 1;
  storage.KeepFitNote(FormatFitNote(*note));
  EXPECT_EQ(Row(Progress(), 4), weights);
  EXPECT_EQ(storage.FitNote(), kept);

  // At another recall, another amount of work.
  const std::string usual = Row(screen, 13);
  const std::string relaxed = Row(Progress({"retention", "0.8"}), 13);
  EXPECT_EQ(relaxed.find("     At 80% recall: about "), 0u) << relaxed;
  EXPECT_NE(relaxed, usual);
}

TEST_F(FittedSchedule, FewAnswersScheduleWithTheDefaults) {
  test::LearnerPlan plan;
  plan.days = 10;
  plan.newCardsPerDay = 2;
  clock.now = WriteLearner(s, plan);
  const Screen& screen = Progress();
  EXPECT_EQ(Row(screen, 4).find("     The default memory, until 1,000 answers (you have "), 0u)
      << Row(screen, 4);
  EXPECT_FALSE(storage.FitNote());
}

TEST_F(FittedSchedule, EscStopsTheFitAndTheLastFitSchedules) {
  test::LearnerPlan plan;
  plan.days = 200;
  clock.now = WriteLearner(s, plan);
  s.presenter.PressDuringWork(CharKey(kEsc));
  EXPECT_EQ(Row(Progress(), 4),
            "     The default memory for now: the fit to your answers was stopped.");
  EXPECT_FALSE(storage.FitNote());
  // Fitted at 200 days, then 100 days more (a fit due again), stopped:
  // the fit of the first answers still serves, as theirs.
  const std::string first = Row(Progress(), 4);
  ASSERT_EQ(first.find("     Your own memory, fitted on "), 0u) << first;
  plan.days = 300;
  clock.now = WriteLearner(s, plan);
  s.presenter.PressDuringWork(CharKey(kEsc));
  EXPECT_EQ(Row(Progress(), 4), first);
  // Without the stop, the new fit is made and kept.
  EXPECT_NE(Row(Progress(), 4), first);
}

TEST(FittedScheduleText, NumbersAndLines) {
  EXPECT_EQ(Grouped(0), "0");
  EXPECT_EQ(Grouped(999), "999");
  EXPECT_EQ(Grouped(1000), "1,000");
  EXPECT_EQ(Grouped(1234567), "1,234,567");
  EXPECT_EQ(WorkloadLine(0.9, 23.6),
            "At 90% recall: about 24 reviews a day over the next 30 days.");
  EXPECT_EQ(WorkloadLine(0.875, 1.2),
            "At 87.5% recall: about one review a day over the next 30 days.");
  EXPECT_EQ(WorkloadLine(0.97, 0.2),
            "At 97% recall: less than one review a day over the next 30 days.");
}

// A card forgotten for the eighth time in a review is named on its summary.
TEST_F(FittedSchedule, SummaryNamesTheCardThatBecameALeech) {
  const WordEntry pair{"to reed", "a1"};
  s.dir.Write("verbs.rus", ListBytes({pair, {"cat", "a2"}, {"dog", "a3"}, {"owl", "a4"}}));
  auto answer = [&](bool right, int day) {
    clock.now = kDay0 + day * kSecondsPerDay;
    recorder.Record({0, "verbs", pair.english, pair.russian, Direction::RussianToEnglish,
                     QuestionKind::TypedAnswer, AnswerStyle::Lenient, right});
  };
  answer(true, 0);
  for (int day = 1; day <= 7; ++day) answer(false, day);
  clock.now = kDay0 + 9 * kSecondsPerDay;
  RecordAnswers(s.trainer, recorder);
  QuizDriver driver(s);
  driver.answerWrong = [&](const std::string& prompt) { return prompt == pair.russian; };
  s.presenter.OnWait([&](const Screen& screen) {
    if (s.presenter.KeysLeft() == 0 &&
        Row(screen, 24).find("for the next card") != std::string::npos) {
      s.presenter.Press(CharKey(kEsc));
      return;
    }
    if (s.presenter.KeysLeft() == 0 &&
        Row(screen, 24).find("to see the summary") != std::string::npos) {
      s.presenter.Press(CharKey(kEnter));
      return;
    }
    driver.OnWait(screen);
  });
  s.presenter.Type("12");
  s.Run([&] { RunReview(s.trainer, memory, {}, 0); });
  ASSERT_EQ(driver.asked, std::vector<std::string>{pair.russian});
  EXPECT_EQ(s.screen().TextAt(3, 34, 14), "Review summary");
  EXPECT_EQ(Row(s.screen(), 21),
            "     Leech (forgotten 8 times): to reed, in verbs. Rewrite it or add a hint.");
}

// A higher desired retention brings the next review nearer.
TEST_F(FittedSchedule, RetentionMovesTheDueDays) {
  const WordEntry pair{"cat", "a2"};
  s.dir.Write("verbs.rus", ListBytes({pair}));
  for (int day : {0, 3, 12}) {
    clock.now = kDay0 + day * kSecondsPerDay;
    recorder.Record({0, "verbs", pair.english, pair.russian, Direction::RussianToEnglish,
                     QuestionKind::TypedAnswer, AnswerStyle::Lenient, true});
  }
  clock.now = kDay0 + 13 * kSecondsPerDay;
  std::vector<UtcDay> due;
  for (double retention : {0.8, 0.9, 0.97}) {
    memory.retention = retention;
    std::vector<std::string> notices;
    MemoryBook book = LoadShownBook(s.console, memory, notices);
    ScheduleWithFit(s.console, memory, book);
    due.push_back(book.Find(pair, Direction::RussianToEnglish)->dueDay);
  }
  EXPECT_GT(due[0], due[1]);
  EXPECT_GT(due[1], due[2]);
}

}  // namespace
}  // namespace zel
