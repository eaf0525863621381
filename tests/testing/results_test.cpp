// Results and the retest set-up: the score line, the pages of missed
// vocabulary, the no-mistakes and no-more screens, and the retest lists.
#include <gtest/gtest.h>

#include "tests/testing/testing_session.h"
#include "trainer/testing/results.h"

namespace zel {
namespace {

using test::Entries;
using test::Row;
using test::ShownAs;
using test::TestingSession;
using test::ViewText;

// Checks what the learner sees after a test without playing one: Test writes the list, the marks
// and the score figures straight into the session's state, and ShowResults runs the real screens
// on them. The marks decide which vocabulary is listed, while the score line prints the figures as
// given, so a test can set the two independently. Keys must be queued and KeepScreens called
// before the run, because the run ends at the first wait that finds no key. A kept screen's index
// is therefore the number of keys taken before it.
class Results : public ::testing::Test {
 protected:
  // A finished test of `entries` entries in which the given entries were
  // missed from English to Russian (and the rest answered right).
  void Test(int entries, std::initializer_list<int> missedEtoR, int answered, int correct, int percent) {
    // Load has to come first: it puts the marks back to NotAsked and both remaining counts to the
    // full list, which would undo the lines below.
    s.Load(Entries(entries));
    TestingState& st = s.state();
    for (int i = 1; i <= entries; ++i) {
      st.MarkOf(Direction::EnglishToRussian, i) = Mark::Right;
      st.MarkOf(Direction::RussianToEnglish, i) = Mark::NotAsked;
    }
    // These marks overwrite the Right set by the loop above, so they must follow it. Entry numbers
    // start at 1.
    for (int i : missedEtoR) st.MarkOf(Direction::EnglishToRussian, i) = Mark::Wrong;
    st.remainingEtoR = 0;
    st.answered = answered;
    st.correct = correct;
    st.percent = percent;
  }
  // From the testing menu's text screen.
  void ShowResults() {
    // The results go to the graphics screen themselves when something was missed and stay on the
    // text screen when nothing was. Starting in TextMode lets the Mode checks tell the two apart.
    s.screen().SetScreenMode(TextMode);
    s.Run([&] { ShowTestResults(s.trainer); });
  }
  // Row r of the list: expression, full stops and answer, as shown.
  static std::string Line(const WordEntry& e) {
    // The expression and its stops fill 36 cells, columns 8 to 43, so the answer starts at column
    // 44. "word3" gets 31 stops. An expression longer than 36 would make the unsigned count wrap
    // around.
    return e.english + std::string(36 - e.english.size(), '.') + ShownAs(e.russian);
  }

  TestingSession s;
};

TEST_F(Results, OneMissedOfFour) {
  Test(4, {3}, 4, 3, 75);
  s.KeepScreens();
  ShowResults();
  ASSERT_EQ(s.screens.size(), 1u);
  const Screen& screen = s.screens[0];
  EXPECT_EQ(screen.Mode(), GraphicsMode);
  EXPECT_EQ(Row(screen, 2), "       You answered 4 questions.  You got 3 correct.  You scored  75 %.");
  EXPECT_EQ(Row(screen, 6), std::string(21, ' ') + "The following vocabulary was missed:");
  // Index 2 is entry 3, since the vector counts from 0 and the marks from 1.
  const WordEntry missed = Entries(4)[2];
  EXPECT_EQ(ViewText(screen, 8, 8, 43 + static_cast<int>(missed.russian.size())), Line(missed));
  EXPECT_EQ(Row(screen, 9), "");
  EXPECT_EQ(Row(screen, 24), std::string(21, ' ') + "Press <Enter> to return to the menu.");
  EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 35, 625, 300}}));
}

TEST_F(Results, ScoreLineWording) {
  struct Case {
    int answered, correct, percent;
    const char* line;
  };
  // The middle case holds the wording for a single question: "question" without an s, one blank
  // after the full stop, and "was answered correctly" in place of "You got".
  for (const Case& c : {Case{4, 3, 75, "You answered 4 questions.  You got 3 correct.  You scored  75 %."},
                        Case{1, 0, 0, "You answered 1 question. 0 was answered correctly.  You scored  0 %."},
                        Case{10, 7, 70, "You answered 10 questions.  You got 7 correct.  You scored  70 %."}}) {
    Test(4, {1}, c.answered, c.correct, c.percent);
    // The mode is set here because ShowScoreLine is called directly, without ShowTestResults to
    // change the screen first.
    s.screen().SetScreenMode(GraphicsMode);
    ShowScoreLine(s.trainer);
    EXPECT_EQ(Row(s.screen(), 2), std::string(7, ' ') + c.line);
  }
}

TEST_F(Results, NoMistakesScreen) {
  struct Case {
    const char* name;
    bool answeredAny;
  };
  for (const Case& c : {Case{"all right", true}, Case{"nothing answered", false}}) {
    Test(4, {}, 4, 4, 100);
    // Loading again turns the marks to NotAsked but leaves the score figures at 4 of 4. An entry
    // that was not asked must not count as missed.
    if (!c.answeredAny) s.Load(Entries(4));
    s.KeepScreens();
    // The session lives through both passes of the loop, so the first pass's screen has to go
    // before the count below.
    s.screens.clear();
    ShowResults();
    ASSERT_EQ(s.screens.size(), 1u) << c.name;
    const Screen& screen = s.screens[0];
    EXPECT_EQ(screen.Mode(), TextMode) << c.name;
    EXPECT_EQ(screen.TextAt(10, 25, 26), "You have made no mistakes.") << c.name;
    EXPECT_EQ(screen.TextAt(15, 37, 6), "yet...") << c.name;
    EXPECT_EQ(screen.TextAt(24, 22, 36), "Press <Enter> to return to the menu.") << c.name;
    EXPECT_EQ(Row(screen, 2), "") << c.name;  // no score
    EXPECT_EQ(screen.CellAt(10, 25).foreground, 0);
    EXPECT_EQ(screen.CellAt(10, 25).background, 3);
  }
}

TEST_F(Results, ScoreRoundedToAHundredStillListsTheMistake) {
  // 399 of 400 is 99.75 percent, shown as 100. The list must follow the Wrong mark and not take a
  // score of 100 for a perfect test.
  Test(200, {17}, 400, 399, 100);
  ShowResults();
  EXPECT_EQ(Row(s.screen(), 2), "       You answered 400 questions.  You got 399 correct.  You scored  100 %.");
  EXPECT_EQ(ViewText(s.screen(), 8, 8, 13), "word17");
}

TEST_F(Results, TwelveMissedLinesMakeTwoPages) {
  Test(14, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 14, 2, 14);
  s.KeepScreens();
  // Enter turns the first page. The wait on the second page finds no key and ends the run, which
  // gives two screens.
  s.presenter.Press(CharKey(kEnter));
  ShowResults();
  ASSERT_EQ(s.screens.size(), 2u);
  const Screen& first = s.screens[0];
  // Five cells are read, so entries 10 and 11 show only "word1"; substr keeps just the first digit
  // to match. The next line reads word11 in full.
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(ViewText(first, 7 + i, 8, 12), "word" + std::to_string(i).substr(0, 1));
  EXPECT_EQ(ViewText(first, 18, 8, 13), "word11");
  EXPECT_EQ(Row(first, 19), "");
  EXPECT_EQ(Row(first, 24), std::string(13, ' ') + "Press <Enter> to see if you missed more vocabulary.");
  EXPECT_EQ(first.CellAt(24, 14).foreground, 7);

  const Screen& second = s.screens[1];
  EXPECT_EQ(Row(second, 2), "       You answered 14 questions.  You got 2 correct.  You scored  14 %.");
  EXPECT_EQ(Row(second, 6), std::string(21, ' ') + "The following vocabulary was also missed:");
  EXPECT_EQ(ViewText(second, 8, 8, 13), "word12");
  EXPECT_EQ(Row(second, 9), "");
  EXPECT_EQ(Row(second, 24), std::string(21, ' ') + "Press <Enter> to return to the menu.");
}

TEST_F(Results, ExactlyElevenMissedLinesEndWithTheNoMoreScreen) {
  // Eleven misses fill rows 8 to 18 exactly. Enter must then lead to a closing text screen, not to
  // a second page with an empty list.
  Test(11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 11, 0, 0);
  s.KeepScreens();
  s.presenter.Press(CharKey(kEnter));
  ShowResults();
  ASSERT_EQ(s.screens.size(), 2u);
  const Screen& last = s.screens[1];
  EXPECT_EQ(last.Mode(), TextMode);
  EXPECT_EQ(last.TextAt(10, 22, 35), "There is no more missed vocabulary.");
  EXPECT_EQ(last.CellAt(10, 22).background, 1);
  EXPECT_EQ(last.TextAt(24, 22, 36), "Press <Enter> to return to the menu.");
  EXPECT_EQ(last.CellAt(24, 22).foreground, 0);
}

TEST_F(Results, EscAtThePageBreakEnds) {
  Test(12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12, 0, 0);
  s.presenter.Press(CharKey(kEsc));
  // A twelfth entry is still waiting to be listed, so if Esc only turned the page, the next wait
  // would take this key. Finding it unread shows that the results ended.
  s.presenter.Press(CharKey('!'));
  ShowResults();
  EXPECT_EQ(s.presenter.KeysLeft(), 1u);
}

TEST_F(Results, EntryMissedBothWaysIsListedTwiceAndRetestedBothWays) {
  Test(4, {2}, 8, 6, 75);
  TestingState& st = s.state();
  // 32 letters leave room for four stops in the 36 cells, and the same text as an answer on row 9
  // fills columns 44 to 75.
  st.list.Entry(2).english = std::string(32, 'e');
  // Test leaves this direction unasked, so it is finished by hand here: all Right first, then
  // entry 2 Wrong.
  for (int i = 1; i <= 4; ++i) st.MarkOf(Direction::RussianToEnglish, i) = Mark::Right;
  st.MarkOf(Direction::RussianToEnglish, 2) = Mark::Wrong;
  st.remainingRtoE = 0;
  ShowResults();
  const WordEntry& e = st.list.Entry(2);
  EXPECT_EQ(ViewText(s.screen(), 8, 8, 43), e.english + "....");
  EXPECT_EQ(ViewText(s.screen(), 8, 44, 43 + static_cast<int>(e.russian.size())), ShownAs(e.russian));
  const int length = static_cast<int>(e.russian.size());
  EXPECT_EQ(ViewText(s.screen(), 9, 8, 7 + length), ShownAs(e.russian));
  // The Russian word has 6 letters, so the stops run from column 14 to 43, 30 of them.
  EXPECT_EQ(ViewText(s.screen(), 9, 8 + length, 43), std::string(static_cast<size_t>(36 - length), '.'));
  EXPECT_EQ(ViewText(s.screen(), 9, 44, 75), e.english);

  // With the question kind already set, the retest can go straight to the direction menu.
  st.questionKind = QuestionKind::TypedAnswer;
  EXPECT_EQ(StartRetest(s.trainer), VisitPlace::DirectionMenu);
  EXPECT_EQ(st.retestEtoR.size, 1);
  EXPECT_EQ(st.retestRtoE.size, 1);
  EXPECT_EQ(st.retestEtoR.pending, 1);
  EXPECT_EQ(st.retestRtoE.pending, 1);
  // Each direction has its own list, and the same entry sits in both with prompt and answer
  // exchanged.
  EXPECT_EQ((std::pair{st.retestEtoR.Slot(1).prompt, st.retestEtoR.Slot(1).answer}), (std::pair{e.english, e.russian}));
  EXPECT_EQ((std::pair{st.retestRtoE.Slot(1).prompt, st.retestRtoE.Slot(1).answer}), (std::pair{e.russian, e.english}));
  EXPECT_TRUE(st.retestRtoE.Slot(1).pending);
}

TEST_F(Results, RetestAfterAPerfectTest) {
  Test(4, {}, 4, 4, 100);
  s.state().retestEtoR.pending = 3;  // left from an earlier retest
  s.KeepScreens();
  // Stays empty if the run ends before StartRetest returns, so the check below would fail instead
  // of passing by chance.
  std::optional<VisitPlace> next;
  // Answers the no-mistakes screen. Without this key the run would end at that wait.
  s.presenter.Press(CharKey(kEnter));
  s.Run([&] { next = StartRetest(s.trainer); });
  EXPECT_EQ(next, VisitPlace::TestDispatch);
  ASSERT_EQ(s.screens.size(), 1u);
  EXPECT_EQ(s.screens[0].TextAt(10, 25, 26), "You have made no mistakes.");
  EXPECT_EQ(s.screens[0].TextAt(15, 37, 6), "yet...");
  EXPECT_EQ(s.screens[0].TextAt(24, 22, 36), "Press <Enter> to return to the menu.");
  // The old count must be cleared even though no new list was made.
  EXPECT_EQ(s.state().retestEtoR.pending, 0);
}

}  // namespace
}  // namespace zel
