// Multiple choice: where the right answer goes, which distractors are drawn,
// the keys of the prompt, and the refusal of a list without four different
// answers.
#include "trainer/testing/multiple_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/testing/testing_session.h"
#include "letters/letter_codes.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/results.h"
#include "trainer/testing/run_testing.h"
#include "trainer/testing/test_random.h"
#include "trainer/testing/testing_menus.h"

namespace zel {
namespace {

using test::Entries;
using test::Row;
using test::TestingSession;

std::vector<WordEntry> WithEnglish(std::initializer_list<const char*> english) {
  std::vector<WordEntry> entries = Entries(static_cast<int>(english.size()));
  size_t i = 0;
  for (const char* e : english) entries[i++].english = e;
  return entries;
}

TEST(RightSlot, IsUniformOverManyDraws) {
  TestingState s;
  s.fixedSeed = 11;
  SeedRandom(s);
  std::array<int, kChoiceCount> counts{};
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) {
    DrawRightSlot(s);
    ASSERT_GE(s.rightSlot, 1);
    ASSERT_LE(s.rightSlot, kChoiceCount);
    ++counts[static_cast<size_t>(s.rightSlot - 1)];
  }
  for (int count : counts) {
    EXPECT_GT(count, kDraws / 4 - 200);
    EXPECT_LT(count, kDraws / 4 + 200);
  }
}

TEST(BuildChoices, RightAnswerStaysInItsSlotAndNoChoiceRepeats) {
  // Mostly one expression, so that the distractors are drawn again often.
  TestingState s;
  s.fixedSeed = 3;
  SeedRandom(s);
  s.list.entries = Entries(12);
  const std::vector<std::string> english = {"cat", "cat", "cat", "cat", "cat", "cat",
                                            "cat", "cat", "dog", "dog", "cow", "pig"};
  for (size_t i = 0; i < english.size(); ++i) s.list.entries[i].english = english[i];
  s.direction = Direction::RussianToEnglish;
  s.rightAnswer = "cow";
  for (int trial = 0; trial < 200; ++trial) {
    s.rightSlot = trial % kChoiceCount + 1;
    BuildChoices(s);
    EXPECT_EQ(s.rightSlot, trial % kChoiceCount + 1);
    EXPECT_EQ(s.choices[static_cast<size_t>(s.rightSlot - 1)], "cow");
    EXPECT_EQ(std::set<std::string>(s.choices.begin(), s.choices.end()),
              (std::set<std::string>{"cat", "dog", "cow", "pig"}));
  }
}

TEST(BuildChoices, EndsForListsOfMostlyOneExpression) {
  // 197 entries of one expression: drawing three distractors at once almost
  // never gives three different ones, and with fewer than four different
  // answers it never does.
  struct Case {
    std::vector<std::string> others;
    bool built;
  };
  for (const Case& c : {Case{{"dog", "cow", "pig"}, true}, Case{{"dog", "cow"}, false}}) {
    TestingState s;
    s.fixedSeed = 5;
    SeedRandom(s);
    s.list.entries = Entries(200);
    for (WordEntry& e : s.list.entries) e.english = "cat";
    for (size_t i = 0; i < c.others.size(); ++i) s.list.entries[i * 50].english = c.others[i];
    s.direction = Direction::RussianToEnglish;
    s.rightAnswer = "cat";
    s.rightSlot = 2;
    ASSERT_EQ(BuildChoices(s), c.built) << c.others.size();
    if (!c.built) continue;
    EXPECT_EQ(s.choices[1], "cat");
    EXPECT_EQ(std::set<std::string>(s.choices.begin(), s.choices.end()),
              (std::set<std::string>{"cat", "dog", "cow", "pig"}));
  }
}

TEST(BuildChoices, FourDifferentAnswersNeeded) {
  const std::vector<WordEntry> three = WithEnglish({"cat", "dog", "cat", "cow"});
  EXPECT_FALSE(HasFourDifferentAnswers({three}, Direction::RussianToEnglish));
  EXPECT_TRUE(HasFourDifferentAnswers({three}, Direction::EnglishToRussian));
  EXPECT_TRUE(HasFourDifferentAnswers({WithEnglish({"cat", "dog", "Cat", "cow"})},
                                      Direction::RussianToEnglish));
}

class MultipleChoiceSession : public ::testing::Test {
 protected:
  MultipleChoiceSession() {
    TestingState& st = s.state();
    st.activity = Activity::TakingTest;
    st.answerStyle = AnswerStyle::Lenient;
    st.questionKind = QuestionKind::MultipleChoice;
    st.direction = Direction::RussianToEnglish;
  }
  TestingSession s;
};

TEST_F(MultipleChoiceSession, ChoicesAndKeys) {
  // Four answers that differ only in case and punctuation.
  s.Load(WithEnglish({"house", "House", "house!", "HOUSE"}));
  // Letters, a function key, Enter and the digits around 1 to 4 do nothing.
  for (const Key& key :
       {CharKey('a'), CharKey('0'), CharKey('5'), ExtendedKey(kScanF1), CharKey(kEnter)}) {
    s.presenter.Press(key);
  }
  s.presenter.OnWait([this](const Screen& screen) {
    s.screens.push_back(screen);
    // Pick a distractor once the ignored keys are used up.
    if (s.presenter.KeysLeft() == 0 && s.screens.size() == 6) {
      s.presenter.Press(CharKey(static_cast<char>('0' + s.state().rightSlot % 4 + 1)));
    }
  });
  s.Run([&] { RunQuestions(s.trainer); });
  ASSERT_GE(s.screens.size(), 7u);
  const Screen& question = s.screens[0];
  const TestingState& st = s.state();
  for (int k = 1; k <= 4; ++k) {
    const int row = 8 + 2 * k;
    EXPECT_EQ(question.TextAt(row, 35, 4), "<" + std::to_string(k) + "> ");
    const std::string& choice = st.choices[static_cast<size_t>(k - 1)];
    EXPECT_EQ(question.TextAt(row, 39, static_cast<int>(choice.size()) + 1), choice + " ");
  }
  EXPECT_EQ(question.TextAt(22, 29, 26), "Which one do you choose?  ");
  EXPECT_EQ(question.CellAt(22, 29).foreground, 11);
  for (size_t i = 1; i <= 5; ++i) EXPECT_EQ(s.screens[i].TextAt(22, 55, 1), " ") << "key " << i;
  // A choice that differs from the right answer only in case or punctuation
  // is wrong, also in the lenient style.
  const Screen& feedback = s.screens[6];
  EXPECT_EQ(feedback.TextAt(6, 9, 5), "wrong");
  EXPECT_EQ(st.correct, 0);
  EXPECT_NE(st.givenAnswer, st.rightAnswer);
  EXPECT_EQ(feedback.TextAt(16, 35, static_cast<int>(st.givenAnswer.size())), st.givenAnswer);
}

TEST_F(MultipleChoiceSession, RetestDrawsDistractorsFromTheWholeList) {
  s.Load(Entries(8));
  TestingState& st = s.state();
  st.MarkOf(Direction::RussianToEnglish, 5) = Mark::Wrong;
  ASSERT_EQ(StartRetest(s.trainer), VisitPlace::DirectionMenu);
  st.activity = Activity::Retesting;
  s.Run([&] { RunQuestions(s.trainer); });  // the script ends at the question
  std::set<std::string> english;
  for (const WordEntry& e : Entries(8)) english.insert(e.english);
  const std::set<std::string> choices(st.choices.begin(), st.choices.end());
  EXPECT_EQ(choices.size(), 4u);
  EXPECT_TRUE(choices.count("word5"));
  for (const std::string& c : choices) EXPECT_TRUE(english.count(c)) << c;
}

TEST_F(MultipleChoiceSession, DirectionMenuRefusesTooFewDifferentAnswers) {
  s.Load(WithEnglish({"cat", "dog", "cat", "cow"}));
  s.KeepScreens();
  s.presenter.Type("1\x1b");
  s.presenter.Type("2");
  std::optional<VisitPlace> next;
  s.Run([&] { next = DirectionMenu(s.trainer); });
  EXPECT_EQ(next, VisitPlace::Questions);
  EXPECT_EQ(s.state().direction, Direction::EnglishToRussian);
  ASSERT_EQ(s.screens.size(), 3u);
  EXPECT_EQ(s.screens[1].TextAt(9, 19, 43), "A multiple choice test needs four different");
  EXPECT_NE(Row(s.screens[1], 10).find("English expressions, and this list has fewer."),
            std::string::npos);
  EXPECT_EQ(s.screens[2].TextAt(10, 25, 38), "<1> translate from Russian to English?");
}

// Three different English expressions: after every English-to-Russian
// question, the change to Russian to English gives the direction menu's
// notice and leads to that menu, instead of drawing choices for ever.
TEST(MultipleChoiceVisit, ChangeOfDirectionRefusesTooFewDifferentAnswers) {
  TestingSession s;
  auto russian = [](std::u32string_view letters) {
    std::string codes;
    for (char32_t c : letters) codes.push_back(static_cast<char>(*CodeForCyrillic(c)));
    return codes;
  };
  s.dir.Write("words.rus", test::ListBytes({{"a", russian(U"первый")},
                                            {"a", russian(U"второй")},
                                            {"b", russian(U"третий")},
                                            {"c", russian(U"четвёртый")}}));
  test::QuizDriver driver(s);
  std::vector<Screen> screens;
  auto isNotice = [](const Screen& screen) {
    return screen.TextAt(9, 19, 43) == "A multiple choice test needs four different";
  };
  s.presenter.OnWait([&](const Screen& screen) {
    screens.push_back(screen);
    // Esc leaves the first notice; the direction menu then refuses the
    // direction with the same notice, and the script ends there.
    const bool firstNotice =
        isNotice(screen) && screens.size() > 1 && !isNotice(screens[screens.size() - 2]);
    if (firstNotice && std::count_if(screens.begin(), screens.end(), isNotice) == 1) {
      s.presenter.Type(
          "\x1b"
          "1");
      return;
    }
    driver.OnWait(screen);
  });
  s.presenter.Type("1words\r12");
  s.Run([&] { RunTesting(s.trainer); });
  EXPECT_EQ(driver.asked.size(), 4u);
  ASSERT_GE(screens.size(), 3u);
  const Screen& notice = screens[screens.size() - 3];
  ASSERT_TRUE(isNotice(notice));
  EXPECT_EQ(notice.TextAt(10, 18, 45), "English expressions, and this list has fewer.");
  EXPECT_EQ(screens[screens.size() - 2].TextAt(10, 25, 38),
            "<1> translate from Russian to English?");
  EXPECT_TRUE(isNotice(screens.back()));
  EXPECT_EQ(s.state().remainingRtoE, 4);
  EXPECT_EQ(s.state().answered, 4);
}

TEST_F(MultipleChoiceSession, RussianChoicesAreDrawn) {
  s.Load(Entries(6));
  s.state().direction = Direction::EnglishToRussian;
  s.Run([&] { RunQuestions(s.trainer); });  // the script ends at the question
  for (int k = 1; k <= 4; ++k) {
    const std::string& choice = s.state().choices[static_cast<size_t>(k - 1)];
    EXPECT_EQ(test::ViewText(s.screen(), 8 + 2 * k, 39, 38 + static_cast<int>(choice.size())),
              test::ShownAs(choice));
  }
}

}  // namespace
}  // namespace zel
