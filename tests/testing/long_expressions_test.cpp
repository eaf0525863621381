// Expressions far longer than their boxes (lists made elsewhere): every
// testing screen shows them cut to their box or column, and nothing spills
// past the panel's edge; judging still takes the whole text.
#include <gtest/gtest.h>

#include "tests/testing/testing_session.h"
#include "trainer/testing/feedback_screens.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/results.h"

namespace zel {
namespace {

using test::Russian;
using test::TestingSession;
using test::ViewText;

// 80 letters: English "ab..." and Russian д (a glyph) and o (a look-alike).
const std::string kLongEnglish = [] {
  std::string text;
  for (int i = 0; i < 80; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}();
const std::string kLongRussian = Russian(std::string(40, 'd') + std::string(40, 'o'));

// Columns 77 to 80 of every row, as the terminal shows them: what a panel
// with its right edge at x 620 or 625 keeps free of text.
std::vector<std::string> RightMargin(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(ViewText(screen, row, 77, 80));
  return rows;
}

struct Expressions {
  std::string prompt, right, given;
};

Screen Feedback(bool right, Direction d, const Expressions& e) {
  TestingSession s;
  TestingState& st = s.state();
  st.direction = d;
  st.promptText = e.prompt;
  st.rightAnswer = e.right;
  st.givenAnswer = e.given;
  s.screen().SetScreenMode(GraphicsMode);
  s.screen().SetColors(15, 1);
  right ? ShowRightScreen(s.trainer) : ShowWrongScreen(s.trainer);
  return s.screen();
}

TEST(LongExpressions, FeedbackScreensCutThemToTheirBoxes) {
  for (const Direction d : {Direction::RussianToEnglish, Direction::EnglishToRussian}) {
    const bool toEnglish = d == Direction::RussianToEnglish;
    const std::string& source = toEnglish ? kLongRussian : kLongEnglish;
    const std::string& target = toEnglish ? kLongEnglish : kLongRussian;
    for (const bool right : {true, false}) {
      SCOPED_TRACE(std::string(right ? "right" : "wrong") + (toEnglish ? ", R to E" : ", E to R"));
      const Screen shortOnes = Feedback(right, d, {source.substr(0, 3), "x", "y"});
      const Screen screen = Feedback(right, d, {source, target, target});
      EXPECT_EQ(RightMargin(screen), RightMargin(shortOnes));
      if (right) {
        // The prompt's box from column 19 and the answer's from column 33
        // both close in column 76, the last inside the panel.
        EXPECT_EQ(ViewText(screen, 8, 76, 76), "║");
        EXPECT_EQ(ViewText(screen, 7, 76, 76), "╗");
        EXPECT_EQ(ViewText(screen, 15, 76, 76), "║");
        EXPECT_EQ(ViewText(screen, 15, 37, 72), test::ShownAs(target.substr(0, 36)));
      } else {
        // Both boxes from column 35, cut to the same length: one outline.
        EXPECT_EQ(ViewText(screen, 11, 76, 76), "║");
        EXPECT_EQ(ViewText(screen, 12, 35, 35), "║");
        EXPECT_EQ(ViewText(screen, 12, 76, 76), "║");
        EXPECT_EQ(ViewText(screen, 13, 39, 72), test::ShownAs(target.substr(0, 34)));
        EXPECT_EQ(ViewText(screen, 16, 35, 76), test::ShownAs(target.substr(0, 42)));
      }
    }
  }
}

TEST(LongExpressions, QuestionScreenAndChoicesAreCutButJudgedWhole) {
  TestingSession s;
  std::vector<WordEntry> entries;
  for (int i = 0; i < 4; ++i) entries.push_back({std::to_string(i) + kLongEnglish, kLongRussian});
  s.Load(entries);
  TestingState& st = s.state();
  st.activity = Activity::TakingTest;
  st.answerStyle = AnswerStyle::Exact;
  st.questionKind = QuestionKind::MultipleChoice;
  st.direction = Direction::RussianToEnglish;
  s.KeepScreens();
  // The right slot's digit, once the question is up; then the script ends.
  s.presenter.OnWait([&](const Screen& screen) {
    s.screens.push_back(screen);
    if (s.screens.size() == 1) s.presenter.Press(CharKey(static_cast<char>('0' + st.rightSlot)));
  });
  s.Run([&] { RunQuestions(s.trainer); });
  ASSERT_GE(s.screens.size(), 2u);
  const Screen& question = s.screens[0];
  // The prompt's box from column 21 closes in column 76.
  EXPECT_EQ(ViewText(question, 7, 76, 76), "║");
  EXPECT_EQ(ViewText(question, 7, 25, 72), test::ShownAs(kLongRussian.substr(0, 48)));
  for (int k = 1; k <= 4; ++k) {
    // Column 77 stays blank before the panel's frame.
    EXPECT_EQ(ViewText(question, 8 + 2 * k, 39, 77),
              st.choices[static_cast<size_t>(k - 1)].substr(0, 38) + " ");
    EXPECT_EQ(ViewText(question, 9 + 2 * k, 39, 77), std::string(39, ' '));
  }
  // The choices differ only after the cut; the whole text is judged.
  EXPECT_EQ(st.correct, 1);
}

TEST(LongExpressions, MissedListCutsBothColumns) {
  TestingSession s;
  s.Load({{kLongEnglish, kLongRussian}, {"b", "b"}, {"c", "c"}, {"d", "d"}});
  TestingState& st = s.state();
  st.MarkOf(Direction::EnglishToRussian, 1) = Mark::Wrong;
  st.MarkOf(Direction::RussianToEnglish, 1) = Mark::Wrong;
  st.remainingEtoR = st.remainingRtoE = 3;
  st.answered = 2;
  st.percent = 0;
  s.screen().SetScreenMode(TextMode);
  s.Run([&] { ShowTestResults(s.trainer); });
  const Screen& screen = s.screen();
  EXPECT_EQ(ViewText(screen, 8, 8, 77),
            kLongEnglish.substr(0, 36) + test::ShownAs(kLongRussian.substr(0, 33)) + " ");
  EXPECT_EQ(ViewText(screen, 9, 8, 77),
            test::ShownAs(kLongRussian.substr(0, 36)) + kLongEnglish.substr(0, 33) + " ");
  EXPECT_EQ(ViewText(screen, 10, 8, 77), std::string(70, ' '));
}

}  // namespace
}  // namespace zel
