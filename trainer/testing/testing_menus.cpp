// The four menus of a testing visit and its dispatch step, all on the text
// screen: white on cyan around a white-on-blue panel.
#include "trainer/testing/testing_menus.h"

#include "screen/program_end.h"
#include "trainer/shell/panel_screen.h"
#include "trainer/testing/multiple_choice.h"
#include "trainer/testing/results.h"
#include "trainer/testing/test_file.h"

namespace zel {
namespace {

void DrawMenu(Screen& screen, int top, int bottom, int left, int right,
              std::initializer_list<PanelLine> lines) {
  DrawPanelScreen(screen, {top, bottom, left, right}, lines);
}

}  // namespace

// With 20 entries loaded this is true before the first answer and false after it, when one
// direction has 19 left. An emptied list gives true when both counts are 0, as after a finished
// test.
bool DispatchStartsNewTest(const TestingState& s) {
  return s.EntryCount() == s.remainingEtoR && s.EntryCount() == s.remainingRtoE;
}

// A retest goes by its own pending slots, since the remaining counts belong to the test and do not
// change during a retest.
bool DirectionAvailable(const TestingState& s, Direction d) {
  if (s.activity == Activity::Retesting) return s.Retest(d).pending > 0;
  return d == Direction::RussianToEnglish ? s.remainingRtoE > 0 : s.remainingEtoR > 0;
}

// RunTesting calls this once, ahead of its loop, so the style holds for the whole visit.
void AnswerStyleMenu(Trainer& t) {
  Screen& screen = t.screen;
  DrawMenu(screen, 5, 18, 12, 68,
           {{8, 16, "Do you want "},
            {10, 20, "<1> multiple answers and ignore punctuation,"},
            {11, 24, "capitalization and spacing?"},
            {13, 20, "<2> exact and complete answers?"},
            {15, 20, "<Esc> to quit?"}});
  switch (t.console.WaitForOneOf("12\x1b")) {
    case '1':
      t.testing->answerStyle = AnswerStyle::Lenient;
      return;
    case '2':
      t.testing->answerStyle = AnswerStyle::Exact;
      return;
    default:
      screen.ClearScreen();
      // Thrown outside RunTesting's try block, so it leaves the visit instead of coming back to
      // TestDispatch.
      throw ProgramEnd{0, {}};
  }
}

VisitPlace TestDispatch(Trainer& t) {
  TestingState& s = *t.testing;
  if (!DispatchStartsNewTest(s)) return VisitPlace::TestingMenu;
  s.activity = Activity::TakingTest;
  s.answered = s.correct = 0;
  return VisitPlace::NewTest;
}

VisitPlace TestingMenu(Trainer& t) {
  Screen& screen = t.screen;
  TestingState& s = *t.testing;
  // The results or the questions may have left the graphics screen up.
  screen.SetScreenMode(TextMode);
  DrawMenu(screen, 6, 18, 12, 68,
           {{8, 19, "Do you want to"},
            {10, 29, "<1> test yourself again?"},
            {12, 29, "<2> look at your test results?"},
            {14, 29, "<3> go over missed vocabulary?"},
            {16, 29, "<Esc> quit?"}});
  switch (t.console.WaitForOneOf("123\x1b")) {
    case '1':
      // The activity may still be Retesting from an earlier choice, and then the questions would
      // come from the retest lists instead of the new list.
      s.activity = Activity::TakingTest;
      s.answered = s.correct = 0;
      return VisitPlace::NewTest;
    case '2':
      s.activity = Activity::ReviewingResults;
      ShowTestResults(t);
      return VisitPlace::TestDispatch;
    case '3':
      // Set before the menus that follow StartRetest, because DirectionAvailable reads the
      // activity to choose its counts.
      s.activity = Activity::Retesting;
      return StartRetest(t);
    default:
      return VisitPlace::MainMenu;
  }
}

VisitPlace NewTestStep(Trainer& t) {
  TestingState& s = *t.testing;
  t.files.CloseAll();
  s.percent = s.answered = s.correct = 0;
  s.list.entries.clear();
  for (RetestList* retest : {&s.retestEtoR, &s.retestRtoE}) {
    for (RetestSlot& slot : retest->slots) {
      slot.prompt.clear();
      slot.answer.clear();
    }
  }
  // Marks are kept by entry number, so old ones would count for the words of the new list:
  // DrawQuestion would pass over those entries and the results could show them as missed.
  s.markRtoE.fill(Mark::NotAsked);
  s.markEtoR.fill(Mark::NotAsked);
  switch (ChooseTestFile(t)) {
    case FileChoice::ListChosen:
      return VisitPlace::QuestionKindMenu;
    case FileChoice::PromptLeft:
      // Where the dispatch rule would bring the same prompt straight back
      // (the first visit of a run, or after a test whose every question was
      // asked), Esc there shows the testing menu instead, whose Esc leads to
      // the main menu: the prompt never traps the user.
      return DispatchStartsNewTest(s) ? VisitPlace::TestingMenu : VisitPlace::TestDispatch;
    case FileChoice::NoListChosen:
      break;
  }
  return VisitPlace::TestDispatch;
}

// Also reached by key 3 of DirectionMenu in the middle of a test; score and marks are kept, and
// the questions go on in the kind chosen.
VisitPlace QuestionKindMenu(Trainer& t) {
  DrawMenu(t.screen, 6, 17, 12, 65,
           {{8, 15, "Do you want "},
            {10, 25, "<1>  a multiple choice test?"},
            {12, 25, "<2>  to type in the answers?"},
            {14, 25, "<Esc>  to return to the main menu?   "}});
  switch (t.console.WaitForOneOf("12\x1b")) {
    case '1':
      t.testing->questionKind = QuestionKind::MultipleChoice;
      return VisitPlace::DirectionMenu;
    case '2':
      t.testing->questionKind = QuestionKind::TypedAnswer;
      return VisitPlace::DirectionMenu;
    default:
      return VisitPlace::TestDispatch;
  }
}

VisitPlace DirectionMenu(Trainer& t) {
  Screen& screen = t.screen;
  TestingState& s = *t.testing;
  // The outer loop redraws the menu after the notice of ChoicesPossible has covered it; the inner
  // one just waits for another key.
  for (;;) {
    screen.SetScreenMode(TextMode);
    DrawMenu(screen, 6, 18, 12, 65,
             {{8, 15, "Do you want to"},
              {10, 25, "<1> translate from Russian to English?"},
              {12, 25, "<2> translate from English to Russian?"},
              {14, 25, "<3> change the type of test?"},
              {16, 25, "<Esc> return to the main menu?"}});
    Direction d;
    for (;;) {
      const char key = t.console.WaitForOneOf("123\x1b");
      if (key == kEsc) return VisitPlace::TestDispatch;
      if (key == '3') return VisitPlace::QuestionKindMenu;
      d = key == '1' ? Direction::RussianToEnglish : Direction::EnglishToRussian;
      // A direction with nothing left is passed over silently: in a test with remainingRtoE at 0,
      // key 1 has no effect and the menu stays.
      if (DirectionAvailable(s, d)) break;
    }
    // Multiple choice needs four different expressions in the answer
    // language; after the notice the user chooses typed answers or the
    // other direction here.
    if (!ChoicesPossible(t, d)) continue;
    // Stored once both checks have passed; RunQuestions reads it without testing whether it is
    // set.
    s.direction = d;
    return VisitPlace::Questions;
  }
}

}  // namespace zel
