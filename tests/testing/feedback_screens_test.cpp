// The right and wrong screens cell for cell, with the wrong screen's two
// boxes joined on row 12 for a shorter, a longer and an equal answer.
#include <gtest/gtest.h>

#include "tests/testing/testing_session.h"
#include "trainer/testing/feedback_screens.h"

namespace zel {
namespace {

using test::Russian;
using test::TestingSession;
using test::ViewText;

// Puts the session where a question has just been answered: the texts go into the state and the
// screen into graphics mode, so a feedback screen can be called without running the question
// cycle. Callers pass Russian texts through Russian() first.
void Question(TestingSession& s, Direction d, const std::string& prompt, const std::string& right,
              const std::string& given) {
  TestingState& st = s.state();
  st.direction = d;
  st.promptText = prompt;
  st.rightAnswer = right;
  st.givenAnswer = given;
  s.screen().SetScreenMode(GraphicsMode);
  s.screen().SetColors(15, 1);
}

TEST(FeedbackScreens, RightScreen) {
  TestingSession s;
  Question(s, Direction::RussianToEnglish, Russian("dom"), "house", "house");
  ShowRightScreen(s.trainer);
  const Screen& screen = s.screen();
  EXPECT_EQ(ViewText(screen, 7, 19, 29), "╔═════════╗");
  // A box is eight columns wider than its text, one border and three blanks on each side: three
  // letters from column 19 close in column 29, five from column 33 close in column 45. The middle
  // letter of the prompt is a Latin o; a Cyrillic one here would not compare equal.
  EXPECT_EQ(ViewText(screen, 8, 8, 29), "Translate: ║   дoм   ║");
  EXPECT_EQ(ViewText(screen, 9, 19, 29), "╚═════════╝");
  EXPECT_EQ(ViewText(screen, 11, 28, 34), "┌─────┐");
  EXPECT_EQ(ViewText(screen, 12, 27, 35), " │right│ ");
  EXPECT_EQ(ViewText(screen, 13, 28, 34), "└─────┘");
  EXPECT_EQ(ViewText(screen, 14, 33, 45), "╔═══════════╗");
  EXPECT_EQ(ViewText(screen, 15, 8, 45), "The correct answer is:   ║   house   ║");
  EXPECT_EQ(ViewText(screen, 16, 33, 45), "╚═══════════╝");
  EXPECT_EQ(screen.CellAt(8, 8).foreground, 11);
  EXPECT_EQ(screen.CellAt(11, 28).foreground, 10);
  EXPECT_EQ(screen.CellAt(12, 29).foreground, 10);
  EXPECT_EQ(screen.CellAt(15, 37).foreground, 15);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 40, 620, 245}}));
}

struct WrongCase {
  const char* name;
  std::string prompt;  // Russian keys
  std::string right;
  // Each string covers all 13 columns, so the rows of an 11-column box end in two blanks.
  std::vector<std::string> rows10to14;  // columns 35 to 47
};

class WrongScreen : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongScreen, BoxesJoinOnRow12) {
  const WrongCase& c = GetParam();
  TestingSession s;
  Question(s, Direction::RussianToEnglish, Russian(c.prompt), c.right, "hose");
  ShowWrongScreen(s.trainer);
  const Screen& screen = s.screen();
  for (int row = 10; row <= 14; ++row) {
    EXPECT_EQ(ViewText(screen, row, 35, 47), c.rows10to14[static_cast<size_t>(row - 10)]) << "row " << row;
  }
  EXPECT_EQ(ViewText(screen, 5, 7, 15), " ┌─────┐ ");
  EXPECT_EQ(ViewText(screen, 6, 8, 14), "│wrong│");
  EXPECT_EQ(ViewText(screen, 7, 8, 14), "└─────┘");
  EXPECT_EQ(screen.CellAt(6, 9).foreground, 12);
  EXPECT_EQ(screen.CellAt(5, 8).foreground, 12);
  EXPECT_EQ(ViewText(screen, 11, 20, 34), "To translate:  ");
  EXPECT_EQ(ViewText(screen, 13, 11, 34), "The correct answer is:  ");
  EXPECT_EQ(screen.CellAt(13, 11).foreground, 11);
  EXPECT_EQ(ViewText(screen, 16, 16, 38), "Your answer was:   hose");
  EXPECT_EQ(screen.CellAt(16, 35).foreground, 15);
  EXPECT_FALSE(screen.CursorVisible());
}

// Row 12 is the bottom of the prompt's box and the top of the answer's at once. With dom and house
// the right edges are in columns 45 and 47, so the row steps out from one to the other; with kniga
// and pen it steps back in; with equal lengths the side simply runs on.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongScreen,
    ::testing::Values(
        WrongCase{"AnswerLonger", "dom", "house",
                  {"╔═════════╗  ", "║   дoм   ║  ", "║         ╚═╗", "║   house   ║", "╚═══════════╝"}},
        WrongCase{"AnswerShorter", "kniga", "pen",
                  {"╔═══════════╗", "║   книгa   ║", "║         ╔═╝", "║   pen   ║  ", "╚═════════╝  "}},
        WrongCase{"SameLength", "dom", "cat",
                  {"╔═════════╗  ", "║   дoм   ║  ", "║         ║  ", "║   cat   ║  ", "╚═════════╝  "}}),
    [](const auto& info) { return std::string(info.param.name); });

// The prompt and the right answer start in column 39, inside boxes from column 35, while the given
// answer has no box and starts in column 35 itself.
TEST(FeedbackScreens, RussianAnswersAreDrawnFromEnglishToRussian) {
  TestingSession s;
  Question(s, Direction::EnglishToRussian, "house", Russian("dom"), Russian("kot"));
  ShowWrongScreen(s.trainer);
  EXPECT_EQ(ViewText(s.screen(), 11, 39, 43), "house");
  EXPECT_EQ(ViewText(s.screen(), 13, 39, 41), "дoм");
  EXPECT_EQ(ViewText(s.screen(), 16, 35, 37), "кoт");
}

}  // namespace
}  // namespace zel
