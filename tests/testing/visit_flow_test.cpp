// The flow of a testing visit through its menus, run from RunTesting with
// scripted keys: where each Esc leads, the dispatch rule, and what a later
// visit of the same run keeps.
#include <gtest/gtest.h>

#include "tests/testing/testing_session.h"
#include "trainer/testing/run_testing.h"
#include "trainer/testing/testing_menus.h"

namespace zel {
namespace {

using test::Entries;
using test::ListBytes;
using test::Row;
using test::SessionEnd;
using test::SessionResult;
using test::TestingSession;

enum class Shown { FilePrompt, AnswerStyle, TestingMenu, QuestionKind, Direction, Question, Other };

Shown What(const Screen& screen) {
  if (screen.TextAt(3, 23, 29) == "Choose the file to be tested.") return Shown::FilePrompt;
  if (screen.TextAt(10, 20, 44) == "<1> multiple answers and ignore punctuation,") return Shown::AnswerStyle;
  if (screen.TextAt(10, 29, 24) == "<1> test yourself again?") return Shown::TestingMenu;
  if (screen.TextAt(10, 25, 28) == "<1>  a multiple choice test?") return Shown::QuestionKind;
  if (screen.TextAt(10, 25, 38) == "<1> translate from Russian to English?") return Shown::Direction;
  if (screen.TextAt(7, 6, 10) == "Translate:") return Shown::Question;
  return Shown::Other;
}

struct Visit {
  SessionResult result;
  bool returned = false;  // to the main menu
};

Visit RunVisit(TestingSession& s) {
  Visit visit;
  visit.result = s.Run([&] {
    RunTesting(s.trainer);
    visit.returned = true;
  });
  return visit;
}

class VisitFlow : public ::testing::Test {
 protected:
  VisitFlow() {
    s.dir.Write("four.rus", ListBytes(Entries(4)));
    s.presenter.OnWait([this](const Screen& screen) { shown.push_back(What(screen)); });
  }
  void Keys(std::string_view keys) { s.presenter.Type(keys); }
  // The typed question's answer: Enter, then the end-of-turn message.
  void AnswerTyped(std::string_view answer) {
    s.presenter.Type(answer);
    s.presenter.Press(CharKey(kEnter));
  }

  TestingSession s;
  std::vector<Shown> shown;
};

// Esc at the file prompt never brings the same prompt straight back: the
// testing menu comes instead, and its Esc leads to the main menu.
TEST_F(VisitFlow, FirstVisitGoesFromAnswerStyleToFilePromptAndEscThereToTheTestingMenu) {
  Keys("2\x1b\x1b");
  const Visit visit = RunVisit(s);
  EXPECT_TRUE(visit.returned);
  EXPECT_EQ(shown, (std::vector<Shown>{Shown::AnswerStyle, Shown::FilePrompt, Shown::TestingMenu}));
  EXPECT_EQ(s.state().answerStyle, AnswerStyle::Exact);
  EXPECT_EQ(s.trainer.handlerInForce, ErrorHandlerKind::Trainer);  // in force only during the visit
}

TEST_F(VisitFlow, AfterEveryQuestionWasAskedEscAtTheNewFilePromptReachesTheTestingMenu) {
  Keys("1four\r21");
  Keys(std::string(16, '\r'));  // eight empty answers, each with its end-of-turn message
  Keys("1\x1b\x1b");            // a new test, Esc at its prompt, Esc at the testing menu
  const Visit visit = RunVisit(s);
  EXPECT_TRUE(visit.returned);
  EXPECT_EQ(s.state().answered, 0);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 3], Shown::TestingMenu);
  EXPECT_EQ(shown[shown.size() - 2], Shown::FilePrompt);
  EXPECT_EQ(shown.back(), Shown::TestingMenu);
}

TEST_F(VisitFlow, FailureInsideTheVisitComesBackToTheFilePrompt) {
  Keys("1");
  Keys("none\r");  // no such file
  Keys("\x1b");
  RunVisit(s);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[6], Shown::Other);  // the testing failure message
  EXPECT_EQ(shown[7], Shown::FilePrompt);
}

TEST_F(VisitFlow, EscAtQuestionKindBeforeAnyAnswerLeadsToANewFilePrompt) {
  Keys("1four\r\x1b");
  RunVisit(s);
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[6], Shown::QuestionKind);
  EXPECT_EQ(shown[7], Shown::FilePrompt);
}

TEST_F(VisitFlow, AfterOneAnswerEscLeadsToTestingMenuAndThenToTheMainMenu) {
  Keys("1four\r21");
  AnswerTyped("x");
  Keys("\x1b\x1b\x1b");  // end of turn, direction menu, testing menu
  const Visit visit = RunVisit(s);
  EXPECT_TRUE(visit.returned);
  EXPECT_EQ(s.presenter.KeysLeft(), 0u);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 2], Shown::Direction);
  EXPECT_EQ(shown.back(), Shown::TestingMenu);
  EXPECT_EQ(s.screen().Mode(), TextMode);  // the main menu draws on the text screen
}

TEST_F(VisitFlow, FinishedDirectionRefusesItsKey) {
  Keys("1four\r21");
  // Four empty answers from Russian to English, then Esc at the message
  // that the direction is complete.
  Keys("\r\r\r\r\r\r\r\x1b");
  Keys("12");
  RunVisit(s);
  EXPECT_EQ(s.state().remainingRtoE, 0);
  EXPECT_EQ(s.state().remainingEtoR, 4);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 3], Shown::Direction);  // key 1: nothing
  EXPECT_EQ(shown[shown.size() - 2], Shown::Direction);
  EXPECT_EQ(shown.back(), Shown::Question);
  EXPECT_EQ(s.state().direction, Direction::EnglishToRussian);
}

TEST_F(VisitFlow, EscAtAnswerStyleEndsTheTrainer) {
  Keys("\x1b");
  const Visit visit = RunVisit(s);
  EXPECT_EQ(visit.result.end, SessionEnd::ProgramEnded);
  EXPECT_EQ(visit.result.status, 0);
  EXPECT_FALSE(visit.returned);
}

TEST_F(VisitFlow, LaterVisitKeepsListMarksAndCountsWithTheScoreAtZero) {
  Keys("1four\r21");
  AnswerTyped("wrong");
  Keys("\x1b\x1b\x1b");
  ASSERT_TRUE(RunVisit(s).returned);
  ASSERT_EQ(s.state().answered, 1);

  shown.clear();
  Keys("2");  // exact answers this time
  Keys("2");  // the results
  RunVisit(s);
  EXPECT_EQ(shown, (std::vector<Shown>{Shown::AnswerStyle, Shown::TestingMenu, Shown::Other}));
  const TestingState& st = s.state();
  EXPECT_EQ(st.EntryCount(), 4);
  EXPECT_EQ(st.remainingRtoE, 3);
  EXPECT_EQ(st.answered, 0);
  EXPECT_EQ(st.correct, 0);
  EXPECT_EQ(st.percent, 0);
  EXPECT_FALSE(st.questionKind.has_value());
  EXPECT_EQ(Row(s.screen(), 2), "       You answered 0 questions.  You got 0 correct.  You scored  0 %.");
  EXPECT_EQ(Row(s.screen(), 6), std::string(21, ' ') + "The following vocabulary was missed:");
  EXPECT_NE(Row(s.screen(), 8), "");
  EXPECT_EQ(Row(s.screen(), 9), "");
}

TEST_F(VisitFlow, RetestInALaterVisitAsksForTheQuestionKindFirst) {
  Keys("1four\r21");
  AnswerTyped("wrong");
  Keys("\x1b\x1b\x1b");
  ASSERT_TRUE(RunVisit(s).returned);

  shown.clear();
  Keys("13");  // lenient, then go over missed vocabulary
  Keys("2");   // typed answers
  RunVisit(s);
  EXPECT_EQ(shown, (std::vector<Shown>{Shown::AnswerStyle, Shown::TestingMenu, Shown::QuestionKind,
                                       Shown::Direction}));
  EXPECT_EQ(s.state().activity, Activity::Retesting);
  EXPECT_EQ(s.state().questionKind, QuestionKind::TypedAnswer);
}

TEST(DispatchRule, NewTestWhileNothingOfTheCurrentTestIsAnswered) {
  struct Case {
    int entries, remainingRtoE, remainingEtoR;
    bool newTest;
  };
  for (const Case& c : {Case{0, 0, 0, true}, Case{4, 4, 4, true}, Case{4, 3, 4, false}, Case{4, 4, 0, false},
                        Case{2, 9, 9, false}}) {
    TestingState st;
    st.list.entries = Entries(c.entries);
    st.remainingRtoE = c.remainingRtoE;
    st.remainingEtoR = c.remainingEtoR;
    EXPECT_EQ(DispatchStartsNewTest(st), c.newTest) << c.entries << " " << c.remainingRtoE << " " << c.remainingEtoR;
  }
}

}  // namespace
}  // namespace zel
