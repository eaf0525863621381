// --show-stress in a testing visit: the acute stands above the marked vowel
// of the Russian on the question, the choices and the feedback screens, of
// each pair's own marks (two pairs of one Russian, за́мок and замо́к, each
// with its own), and a typed answer without marks is right.
#include <gtest/gtest.h>

#include <set>

#include "stress/stress_marks.h"
#include "tests/testing/testing_session.h"
#include "trainer/testing/question_cycle.h"

namespace zel {
namespace {

using test::QuizDriver;
using test::Row;
using test::TestingSession;

std::string Codes(std::string_view utf8) {
  std::string codes;
  stress::StressPositions none;
  EXPECT_TRUE(stress::ReadMarkedRussian(utf8, codes, none));
  return codes;
}

// The columns of row `row` that hold an acute, from `from` on.
std::vector<int> AcutesOnRow(const Screen& screen, int row) {
  std::vector<int> columns;
  for (const GlyphMark& mark : screen.GlyphMarks()) {
    if (mark.letter == stress::kCombiningAcute && mark.Row() == row) {
      columns.push_back(mark.Column());
    }
  }
  std::sort(columns.begin(), columns.end());
  return columns;
}

TEST(ShownStress, QuestionsChoicesAndFeedbackShowEachPairsMarks) {
  const std::vector<WordEntry> pairs = {{"castle", Codes("замок")},
                                        {"lock", Codes("замок")},
                                        {"house", Codes("дом")},
                                        {"hands", Codes("руки")},
                                        {"cat", Codes("кот")}};
  auto marksOf = [](std::string_view list, const WordEntry& pair) -> std::vector<int> {
    EXPECT_EQ(list, "words");
    if (pair.english == "castle") return {1};
    if (pair.english == "lock") return {3};
    if (pair.english == "hands") return {1};
    return {};
  };
  // The column of the acute for a pair's Russian drawn from `column`.
  auto acuteFor = [&](const std::string& english, int column) {
    const std::vector<int> marks = marksOf("words", {english, ""});
    return marks.empty() ? std::vector<int>{} : std::vector<int>{column + marks[0]};
  };
  for (const QuestionKind kind : {QuestionKind::TypedAnswer, QuestionKind::MultipleChoice}) {
    for (const Direction direction : {Direction::RussianToEnglish, Direction::EnglishToRussian}) {
      TestingSession s;
      s.Load(pairs);
      TestingState& st = s.state();
      st.listName = "words";
      st.activity = Activity::TakingTest;
      st.answerStyle = AnswerStyle::Lenient;
      st.questionKind = kind;
      st.direction = direction;
      s.trainer.stressShown = marksOf;
      QuizDriver driver(s);
      std::set<std::string> questions, feedback;  // the pairs seen, by English
      s.presenter.OnWait([&](const Screen& screen) {
        // A visit asks every pair in the direction chosen, then in the other.
        const Direction now = *st.direction;
        const WordEntry asked = now == Direction::RussianToEnglish
                                    ? WordEntry{st.rightAnswer, st.promptText}
                                    : WordEntry{st.promptText, st.rightAnswer};
        const bool question =
            Row(screen, 7).find("Translate:") != std::string::npos && s.presenter.KeysLeft() == 0;
        if (question && now == Direction::RussianToEnglish) {
          EXPECT_EQ(AcutesOnRow(screen, 7), acuteFor(asked.english, 25)) << asked.english;
          questions.insert("R " + asked.english);
        }
        if (question && now == Direction::EnglishToRussian &&
            kind == QuestionKind::MultipleChoice) {
          for (int k = 1; k <= 4; ++k) {
            const std::string& choice = st.choices[static_cast<size_t>(k - 1)];
            // Each choice is the Russian of a pair; замок is castle's when
            // it is the right answer, else the first pair's of the list.
            std::string english = asked.english;
            if (k != st.rightSlot) {
              english = std::find_if(pairs.begin(), pairs.end(), [&](const WordEntry& p) {
                          return p.russian == choice;
                        })->english;
            }
            EXPECT_EQ(AcutesOnRow(screen, 8 + 2 * k), acuteFor(english, 39)) << choice;
          }
          questions.insert("E " + asked.english);
        }
        if (Row(screen, 12).find("right") != std::string::npos) {
          // Every answer is given right, the typed Russian without marks.
          const int row = now == Direction::RussianToEnglish ? 8 : 15;
          const int column = now == Direction::RussianToEnglish ? 23 : 37;
          EXPECT_EQ(AcutesOnRow(screen, row), acuteFor(asked.english, column)) << asked.english;
          feedback.insert(std::string(now == Direction::RussianToEnglish ? "R " : "E ") +
                          asked.english);
        }
        driver.OnWait(screen);
      });
      s.Run([&] { RunQuestions(s.trainer); });
      EXPECT_EQ(feedback.size(), 10u);  // five pairs, two directions
      EXPECT_EQ(questions.size(), kind == QuestionKind::MultipleChoice ? 10u : 5u);
    }
  }
}

}  // namespace
}  // namespace zel
