// The question cycle, driven by answering what comes up: the number of
// questions per direction, the messages that end a turn, Esc during a
// question, the retest's judging, and the question screen.
#include <gtest/gtest.h>

#include <set>

#include "tests/testing/testing_session.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/results.h"

namespace zel {
namespace {

using test::Entries;
using test::QuizDriver;
using test::Row;
using test::Russian;
using test::TestingSession;
using test::ViewText;

// Four entries in a lenient typed test from Russian to English. Each test gets a fresh fixture and
// changes what it needs before calling Run.
class QuestionCycle : public ::testing::Test {
 protected:
  QuestionCycle() {
    s.Load(Entries(4));
    TestingState& st = s.state();
    st.activity = Activity::TakingTest;
    st.answerStyle = AnswerStyle::Lenient;
    st.questionKind = QuestionKind::TypedAnswer;
    st.direction = Direction::RussianToEnglish;
  }
  // Returns the place RunQuestions leads to. When the keys run out first, the session ends inside
  // RunQuestions, the assignment is not reached and the result stays empty; tests that stop at a
  // screen ignore it.
  std::optional<VisitPlace> Run() {
    std::optional<VisitPlace> place;
    s.Run([&] { place = RunQuestions(s.trainer); });
    return place;
  }

  TestingSession s;
};

TEST_F(QuestionCycle, AsksEveryEntryOncePerDirectionThenEnds) {
  for (QuestionKind kind : {QuestionKind::TypedAnswer, QuestionKind::MultipleChoice}) {
    SCOPED_TRACE(kind == QuestionKind::TypedAnswer ? "typed" : "multiple choice");
    // Both kinds run in one session, so the list, the score and the direction are set back for the
    // second; the first pass ends in English to Russian.
    s.Load(Entries(4));
    s.state().answered = s.state().correct = 0;
    s.state().questionKind = kind;
    s.state().direction = Direction::RussianToEnglish;
    QuizDriver driver(s);
    const std::string missed = Entries(4)[2].english;
    // Only the English prompt of the third entry matches, so that entry is answered right from
    // Russian and wrong from English: 7 right out of 8.
    driver.answerWrong = [&](const std::string& prompt) { return prompt == missed; };
    // Without a key here the script would end at the last message and Run would return nothing.
    driver.atAllDone = CharKey(kEsc);
    EXPECT_EQ(Run(), VisitPlace::TestDispatch);

    ASSERT_EQ(driver.asked.size(), 8u);
    // Prompts come in random order within a direction, hence the sets. Four prompts that fill a
    // set of four also show that none was repeated.
    std::set<std::string> russianPrompts(driver.asked.begin(), driver.asked.begin() + 4);
    std::set<std::string> englishPrompts(driver.asked.begin() + 4, driver.asked.end());
    std::set<std::string> allRussian, allEnglish;
    for (const WordEntry& e : Entries(4)) {
      allRussian.insert(e.russian);
      allEnglish.insert(e.english);
    }
    EXPECT_EQ(russianPrompts, allRussian);
    EXPECT_EQ(englishPrompts, allEnglish);

    ASSERT_EQ(driver.feedback.size(), 8u);
    EXPECT_EQ(Row(driver.feedback[0], 24),
              "         Press  <Enter>  for more vocabulary or   <Esc>   for the menu.");
    EXPECT_EQ(Row(driver.feedback[3], 23),
              "       You have completed all the Russian to English translations.");
    EXPECT_EQ(Row(driver.feedback[3], 24),
              "       Press <Enter> to change to English to Russian translations.");
    EXPECT_EQ(Row(driver.feedback[7], 23),
              "             You have been quizzed on all available combinations.");
    EXPECT_EQ(Row(driver.feedback[7], 24), "                   Press <Enter> to return to the menu.");
    EXPECT_EQ(driver.feedback[7].CellAt(23, 14).foreground, 7);

    const TestingState& st = s.state();
    EXPECT_EQ(st.answered, 8);
    EXPECT_EQ(st.correct, 7);
    EXPECT_EQ(st.percent, 88);  // 87.5 goes to the even neighbour
    EXPECT_EQ(st.remainingRtoE, 0);
    EXPECT_EQ(st.remainingEtoR, 0);
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(st.MarkOf(Direction::RussianToEnglish, i), Mark::Right);
      // MarkOf counts entries from 1, so 3 is the entry at index 2 chosen above.
      EXPECT_EQ(st.MarkOf(Direction::EnglishToRussian, i), i == 3 ? Mark::Wrong : Mark::Right);
    }
  }
}

TEST_F(QuestionCycle, EnglishToRussianDoneMessageLeadsToRussianToEnglish) {
  s.state().direction = Direction::EnglishToRussian;
  QuizDriver driver(s);
  Run();
  ASSERT_EQ(driver.feedback.size(), 8u);  // the script ends at the all-done message
  EXPECT_EQ(Row(driver.feedback[3], 23),
            "       You have completed all the English to Russian translations.");
  EXPECT_EQ(Row(driver.feedback[3], 24),
            "       Press <Enter> to change to Russian to English translations.");
  // The order is random, so just the length is compared. It tells the direction as long as the
  // Russian expressions share one length that the English ones do not have.
  EXPECT_EQ(driver.asked[4].size(), Entries(4)[0].russian.size());  // a Russian prompt follows
}

TEST_F(QuestionCycle, EscDuringAQuestionLeavesItToBeDrawnAgain) {
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(Run(), VisitPlace::DirectionMenu);
  const std::string abandoned = s.state().promptText;
  EXPECT_EQ(s.state().remainingRtoE, 4);
  EXPECT_EQ(s.state().answered, 0);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.state().MarkOf(Direction::RussianToEnglish, i), Mark::NotAsked);

  // An equal seed repeats the draw as long as the entries to choose from are the same, so Esc must
  // not have changed the marks or the remaining count.
  s.state().generator.seed(*s.state().fixedSeed);  // the same draw again
  s.presenter.Press(CharKey(kEsc));
  Run();
  EXPECT_EQ(s.state().promptText, abandoned);
}

TEST_F(QuestionCycle, ProgressLineAboveTheFeedback) {
  QuizDriver driver(s);
  s.presenter.Type("x\r");
  Run();
  ASSERT_FALSE(driver.feedback.empty());
  // Row 1 holds the heading during a retest and stays empty in a test. The count in row 2 leaves
  // out the question just answered: 3 after the first of four.
  EXPECT_EQ(Row(driver.feedback[0], 1), "");
  EXPECT_EQ(Row(driver.feedback[0], 2), std::string(18, ' ') + "   There are  3  more words or phrases.");
  EXPECT_EQ(Row(driver.feedback[2], 2), std::string(18, ' ') + "      There is 1 more word or phrase.");
  EXPECT_EQ(Row(driver.feedback[3], 2), std::string(18, ' ') + "   There are no more words or phrases.");
}

TEST_F(QuestionCycle, RetestJudgesExactlyAndKeepsScoreAndMarks) {
  TestingState& st = s.state();
  st.list.entries[1].english = "house";
  for (int i = 1; i <= 4; ++i) {
    // Entry 2 from Russian to English has the one wrong mark, so StartRetest finds a single
    // question, and answering it ends the whole retest without a change of direction. The score
    // set below fits these marks: 7 of 8.
    st.MarkOf(Direction::RussianToEnglish, i) = i == 2 ? Mark::Wrong : Mark::Right;
    st.MarkOf(Direction::EnglishToRussian, i) = Mark::Right;
  }
  st.remainingRtoE = st.remainingEtoR = 0;
  st.answered = 8;
  st.correct = 7;
  st.percent = 88;
  ASSERT_EQ(StartRetest(s.trainer), VisitPlace::DirectionMenu);
  st.activity = Activity::Retesting;
  s.KeepScreens();
  s.presenter.Type("HOUSE\r");  // right in the lenient style, but a retest is exact
  s.presenter.Press(CharKey(kEnter));
  EXPECT_EQ(Run(), VisitPlace::TestDispatch);

  ASSERT_EQ(s.screens.size(), 7u);  // five keys typed, Enter, the all-done message
  const Screen& feedback = s.screens[6];
  EXPECT_EQ(feedback.TextAt(6, 9, 5), "wrong");
  EXPECT_EQ(Row(feedback, 1), std::string(25, ' ') + "Retesting missed vocabulary.");
  EXPECT_EQ(Row(feedback, 23), "             You have been quizzed on all available combinations.");
  EXPECT_EQ(st.answered, 8);
  EXPECT_EQ(st.correct, 7);
  EXPECT_EQ(st.percent, 88);
  EXPECT_EQ(st.MarkOf(Direction::RussianToEnglish, 2), Mark::Wrong);
  // The question is used up although it was answered wrong; a retest does not ask it a second
  // time.
  EXPECT_EQ(st.retestRtoE.pending, 0);
  EXPECT_FALSE(st.retestRtoE.Slot(1).pending);
}

TEST_F(QuestionCycle, QuestionScreens) {
  s.state().list.entries[0].russian = Russian("dom");
  // With one entry left the draw is certain. The remaining counts have to be lowered along with
  // the list.
  s.state().list.entries.resize(1);
  s.state().remainingRtoE = s.state().remainingEtoR = 1;
  Run();  // the script ends at the answer
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.Mode(), GraphicsMode);
  EXPECT_EQ(screen.TextAt(7, 6, 11), "Translate: ");
  EXPECT_EQ(screen.CellAt(7, 6).foreground, 11);
  EXPECT_EQ(ViewText(screen, 6, 21, 31), "╔═════════╗");
  // The look-alike о is the Latin o, the others are glyphs.
  EXPECT_EQ(ViewText(screen, 7, 21, 31), "║   дoм   ║");
  EXPECT_EQ(ViewText(screen, 8, 21, 31), "╚═════════╝");
  EXPECT_EQ(screen.TextAt(13, 16, 18), "Type your answer: ");
  // The line for the answer is 33 columns wide, from 36 to 68, and the answer begins above its
  // left end.
  EXPECT_EQ(screen.TextAt(14, 36, 33), std::string(33, '\xC4'));
  EXPECT_EQ(screen.TextAt(14, 69, 1), " ");
  EXPECT_EQ(screen.TextAt(13, 36, 1), "_");
  EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 40, 620, 245}}));

  // From English to Russian the panel makes room for the keyboard legend.
  s.state().direction = Direction::EnglishToRussian;
  // The first question was not answered, so this run can ask the same entry from the other side.
  // The panel keeps its height of 205 and moves up by 25.
  Run();
  EXPECT_EQ(ViewText(s.screen(), 7, 25, 29), "word1");
  EXPECT_EQ(s.screen().FrameMarks(), (std::vector<FrameMark>{{15, 15, 620, 220}}));
  EXPECT_EQ(ViewText(s.screen(), 17, 10, 14), "┌───┬");
}

}  // namespace
}  // namespace zel
