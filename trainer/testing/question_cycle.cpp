// The question cycle. A turn starts on whatever screen is up (the direction
// menu's text screen or the last feedback screen), draws there behind
// "working...", then switches to the graphics screen for the question and
// its feedback, and ends with a message below the feedback panel.
#include "trainer/testing/question_cycle.h"

#include "screen/fit_text.h"
#include "trainer/cyrillic/phonetic_keyboard.h"
#include "trainer/testing/feedback_screens.h"
#include "trainer/testing/judging.h"
#include "trainer/testing/multiple_choice.h"
#include "trainer/testing/spoken_russian.h"
#include "trainer/testing/test_random.h"
#include "trainer/testing/typed_answer.h"

namespace zel {
namespace {

enum class TurnEnd { NextTurn, DirectionMenu, TestDispatch };

bool Retesting(const TestingState& s) { return s.activity == Activity::Retesting; }

int PoolSize(const TestingState& s, Direction d) {
  return Retesting(s) ? s.Retest(d).size : s.EntryCount();
}

bool Used(const TestingState& s, Direction d, int pick) {
  return Retesting(s) ? !s.Retest(d).Slot(pick).pending : s.MarkOf(d, pick) != Mark::NotAsked;
}

// Questions still to come in direction `d`: the remaining count of a test,
// the pending count of a retest.
int Left(TestingState& s, Direction d) {
  return Retesting(s) ? s.Retest(d).pending : s.Remaining(d);
}

bool AnyUnused(const TestingState& s, Direction d) {
  for (int pick = 1; pick <= PoolSize(s, d); ++pick) {
    if (!Used(s, d, pick)) return true;
  }
  return false;
}

void ShowWorking(Screen& screen) {
  screen.SetForeground(7);
  screen.PrintLineAt(6, 60, "working...");
  DrawSingleBox(screen, 6, 58, 11);
  screen.SetForeground(15);
}

// Draws until the pick names a question not yet used in this test or retest.
void DrawQuestion(Trainer& t) {
  TestingState& s = *t.testing;
  const Direction d = *s.direction;
  do {
    s.pick = RandomIndex(s, PoolSize(s, d));
    if (s.questionKind == QuestionKind::MultipleChoice) DrawRightSlot(s);
    ShowWorking(t.screen);
  } while (Used(s, d, s.pick));
  if (Retesting(s)) {
    const RetestSlot& slot = s.Retest(d).Slot(s.pick);
    s.promptText = slot.prompt;
    s.rightAnswer = slot.answer;
  } else {
    const WordEntry& entry = s.list.Entry(s.pick);
    s.promptText = PromptOf(entry, d);
    s.rightAnswer = AnswerOf(entry, d);
  }
}

}  // namespace

bool AskQuestion(Trainer& t) {
  Screen& screen = t.screen;
  TestingState& s = *t.testing;
  const Direction d = *s.direction;
  const bool typedRussian =
      s.questionKind == QuestionKind::TypedAnswer && d == Direction::EnglishToRussian;
  screen.SetScreenMode(GraphicsMode);
  screen.SetColors(15, 1);
  screen.ClearScreen();
  if (typedRussian) {
    DrawFramedPanel(screen, 15, 15, 620, 220);
  } else {
    DrawFramedPanel(screen, 15, 40, 620, 245);
  }
  screen.SetForeground(11);
  screen.PrintLineAt(7, 6, "Translate: ");
  screen.SetForeground(15);
  // The prompt's box ends 7 columns after the text, inside the panel.
  const std::string_view prompt = FitColumns(s.promptText, LastColumnInside(620) - 21 - 7);
  ShowPairExpression(t, CurrentPair(s), prompt, PromptKind(d), 7, 25);
  DrawDoubleBox(screen, 7, 21, static_cast<int>(prompt.size()));
  TellRussianShown(t, speech::Moment::Question);
  if (s.questionKind == QuestionKind::MultipleChoice) {
    ShowChoices(t);
    return AskMultipleChoice(t);
  }
  if (typedRussian) DrawKeyboardLegend(screen, t.glyphs);
  return TypeAnswer(t);
}

namespace {

std::string Number(int n) { return " " + std::to_string(n) + " "; }

std::string QuestionsLeftText(int left) {
  if (left == 1) return "      There is 1 more word or phrase.    ";
  if (left == 0) return "   There are no more words or phrases.";
  return "   There are " + Number(left) + " more words or phrases.";
}

}  // namespace

void ShowQuestionsLeft(Trainer& t, int left, std::string_view label, int labelColumn) {
  Screen& screen = t.screen;
  screen.SetForeground(7);
  if (!label.empty()) screen.PrintAt(1, labelColumn, label);
  screen.PrintAt(2, 19, QuestionsLeftText(left));
  screen.SetForeground(15);
}

namespace {

void ShowProgress(Trainer& t, int left) {
  if (Retesting(*t.testing)) {
    ShowQuestionsLeft(t, left, "Retesting missed vocabulary.", 26);
  } else {
    ShowQuestionsLeft(t, left, {}, 1);
  }
}

// Tells the listener in force (the answer history) about the answer.
void ReportAnswer(Trainer& t, bool right) {
  if (!t.answerJudged) return;
  const TestingState& s = *t.testing;
  const bool rtoe = *s.direction == Direction::RussianToEnglish;
  const JudgedAnswer answer{s.listName,
                            rtoe ? s.rightAnswer : s.promptText,
                            rtoe ? s.promptText : s.rightAnswer,
                            *s.direction,
                            *s.questionKind,
                            JudgingStyle(s),
                            right};
  t.answerJudged(answer);
}

// Judges the answer, shows the feedback, and counts the question as asked.
void Judge(Trainer& t) {
  TestingState& s = *t.testing;
  const Direction d = *s.direction;
  const bool right = AnswerIsRight(s, s.givenAnswer, s.rightAnswer);
  ReportAnswer(t, right);
  if (Retesting(s)) {
    RetestList& retest = s.Retest(d);
    retest.Slot(s.pick).pending = false;
    --retest.pending;
  } else {
    ++s.answered;
    if (right) ++s.correct;
    s.percent = RoundedPercent(s.correct, s.answered);
    s.MarkOf(d, s.pick) = right ? Mark::Right : Mark::Wrong;
    --s.Remaining(d);
  }
  if (right) {
    ShowRightScreen(t);
  } else {
    ShowWrongScreen(t);
  }
  ShowProgress(t, Left(s, d));
}

TurnEnd EndOfTurn(Trainer& t) {
  Screen& screen = t.screen;
  TestingState& s = *t.testing;
  const Direction d = *s.direction;
  screen.SetForeground(7);
  if (Left(s, d) == 0 && Left(s, Other(d)) == 0) {
    screen.MoveCursor(23, 1);
    screen.PrintBlanks(79);
    screen.PrintAt(23, 14, "You have been quizzed on all available combinations.");
    screen.PrintAt(24, 18, "  Press <Enter> to return to the menu.     ");
    screen.SetForeground(15);
    WaitEnterOrEsc(t);
    return TurnEnd::TestDispatch;
  }
  if (Left(s, d) == 0) {
    screen.MoveCursor(23, 2);
    screen.PrintBlanks(78);
    if (d == Direction::EnglishToRussian) {
      screen.PrintAt(23, 8, "You have completed all the English to Russian translations.    ");
      screen.PrintAt(24, 8, "Press <Enter> to change to Russian to English translations.");
    } else {
      screen.PrintAt(23, 8, "You have completed all the Russian to English translations.    ");
      screen.PrintAt(24, 8, "Press <Enter> to change to English to Russian translations.");
    }
    screen.SetForeground(15);
    if (WaitEnterOrEsc(t) == EnterOrEsc::Esc) return TurnEnd::DirectionMenu;
    // The other direction asks for the other language, which may have too
    // few different expressions for four choices: then the notice, and the
    // direction menu, as when that direction is chosen there.
    if (!ChoicesPossible(t, Other(d))) return TurnEnd::DirectionMenu;
    s.direction = Other(d);
    return TurnEnd::NextTurn;
  }
  screen.PrintAt(24, 10, "Press  <Enter>  for more vocabulary or   <Esc>   for the menu.");
  screen.SetForeground(15);
  return WaitEnterOrEsc(t) == EnterOrEsc::Enter ? TurnEnd::NextTurn : TurnEnd::DirectionMenu;
}

}  // namespace

EnterOrEsc WaitEnterOrEsc(Trainer& t) {
  return t.console.WaitForOneOf("\r\x1b") == kEnter ? EnterOrEsc::Enter : EnterOrEsc::Esc;
}

VisitPlace RunQuestions(Trainer& t) {
  TestingState& s = *t.testing;
  for (;;) {
    // The direction menu only starts a direction with questions left; this
    // keeps a state that disagrees with it from drawing forever.
    if (!AnyUnused(s, *s.direction)) return VisitPlace::DirectionMenu;
    if (!ChoicesPossible(t, *s.direction)) return VisitPlace::DirectionMenu;
    t.screen.ClearScreen();
    DrawQuestion(t);
    if (s.questionKind == QuestionKind::MultipleChoice && !BuildChoices(s)) {
      return VisitPlace::DirectionMenu;
    }
    if (!AskQuestion(t)) return VisitPlace::DirectionMenu;
    Judge(t);
    switch (EndOfTurn(t)) {
      case TurnEnd::NextTurn:
        break;
      case TurnEnd::DirectionMenu:
        return VisitPlace::DirectionMenu;
      case TurnEnd::TestDispatch:
        return VisitPlace::TestDispatch;
    }
  }
}

}  // namespace zel
