// Results and the retest set-up. The missed list is on the graphics screen:
// each line holds the expression that was shown as the question from column
// 8, full stops up to column 43, and the expected answer from column 44.
#include "trainer/testing/results.h"

#include "screen/fit_text.h"
#include "trainer/cyrillic/russian_text.h"
#include "trainer/testing/feedback_screens.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/testing_state.h"

namespace zel {
namespace {

// Rows 8 to 18 hold the eleven lines of a page.
constexpr int kFirstListRow = 8;
constexpr int kLinesPerPage = 11;
constexpr int kAnswerColumn = 44;

std::string Number(int n) { return " " + std::to_string(n) + " "; }

// Judge lowers one of the two counts for each answer of a test, so both equal the length of the
// list while nothing has been answered. Retest answers lower neither.
bool NothingAnswered(const TestingState& s) {
  return s.EntryCount() == s.remainingEtoR && s.EntryCount() == s.remainingRtoE;
}

// Retest answers leave the marks alone, so a word put right in a retest still counts as missed
// here.
bool AnyMissed(const TestingState& s) {
  for (int i = 1; i <= s.EntryCount(); ++i) {
    if (s.MarkOf(Direction::EnglishToRussian, i) == Mark::Wrong ||
        s.MarkOf(Direction::RussianToEnglish, i) == Mark::Wrong) {
      return true;
    }
  }
  return false;
}

void ShowNoMistakes(Trainer& t) {
  Screen& screen = t.screen;
  screen.SetColors(0, 3);
  screen.ClearScreen();
  screen.PrintAt(10, 25, "You have made no mistakes.");
  screen.PrintAt(15, 37, "yet...");
  screen.PrintAt(24, 22, "Press <Enter> to return to the menu.");
  screen.SetForeground(15);
  WaitEnterOrEsc(t);
}

// Writes the lines of the missed list and breaks the pages.
class MissedPages {
 public:
  explicit MissedPages(Trainer& t) : t_(t) {}

  // False when the user left at a page break with Esc.
  bool Line(const WordEntry& entry, Direction missed) {
    Screen& screen = t_.screen;
    if (laterPage_ && !headingDrawn_) {
      DrawFramedPanel(screen, 15, 35, 625, 300);
      screen.PrintLineAt(6, 22, "The following vocabulary was also missed:");
      headingDrawn_ = true;
    }
    // The question's side fills columns 8 to 43 at most; the answer runs
    // from column 44 to the panel's edge.
    const std::string_view shown = FitColumns(PromptOf(entry, missed), 36);
    const std::string_view expected =
        FitColumns(AnswerOf(entry, missed), LastColumnInside(625) - kAnswerColumn + 1);
    ShowPairExpression(t_, entry, shown, PromptKind(missed), row_, 8);
    const int length = static_cast<int>(shown.size());
    if (length < 36)
      screen.PrintAt(row_, 8 + length, std::string(static_cast<size_t>(36 - length), '.'));
    if (AnswerKind(missed) == TextKind::Russian) {
      ShowPairExpression(t_, entry, expected, TextKind::Russian, row_, kAnswerColumn);
    } else {
      screen.PrintLineAt(row_, kAnswerColumn, expected);
    }
    ++row_;
    ++counter_;
    wroteOnPage_ = true;
    if (counter_ % (kLinesPerPage + 1) != 0) return true;

    screen.SetForeground(7);
    screen.PrintAt(24, 14, "Press <Enter> to see if you missed more vocabulary.");
    screen.SetForeground(15);
    if (WaitEnterOrEsc(t_) == EnterOrEsc::Esc) return false;
    screen.ClearScreen();
    ++counter_;
    ShowScoreLine(t_);
    row_ = kFirstListRow;
    wroteOnPage_ = false;
    laterPage_ = true;
    headingDrawn_ = false;
    return true;
  }

  bool WroteOnPage() const { return wroteOnPage_; }

 private:
  Trainer& t_;
  int row_ = kFirstListRow;
  int counter_ = 1;
  bool wroteOnPage_ = false;
  bool laterPage_ = false;
  bool headingDrawn_ = false;
};

// Switches from the graphics page to the text screen; ShowTestResults then adds the prompt and
// waits.
void ShowNoMoreMissed(Screen& screen) {
  screen.SetScreenMode(TextMode);
  screen.SetColors(0, 3);
  screen.ClearScreen();
  DrawTextPanel(screen, 8, 12, 16, 62);
  screen.PrintLineAt(10, 22, "There is no more missed vocabulary.");
  screen.SetColors(0, 3);
}

}  // namespace

void ShowScoreLine(Trainer& t) {
  const TestingState& s = *t.testing;
  if (s.EntryCount() == 0) return;
  Screen& screen = t.screen;
  screen.ClearScreen();
  screen.MoveCursor(2, 8);
  if (s.answered != 1) {
    screen.PrintText("You answered" + Number(s.answered) + "questions." + "  You got" +
                     Number(s.correct) + "correct. ");
  } else {
    screen.PrintText("You answered 1 question." + Number(s.correct) + "was answered correctly. ");
  }
  screen.PrintLine(" You scored " + Number(s.percent) + "%.");
}

void ShowTestResults(Trainer& t) {
  TestingState& s = *t.testing;
  Screen& screen = t.screen;
  // A score that rounds to 100 per cent can still hide a mistake, so the
  // marks decide whether anything was missed.
  if (NothingAnswered(s) || !AnyMissed(s)) {
    ShowNoMistakes(t);
    return;
  }
  screen.SetScreenMode(GraphicsMode);
  screen.SetColors(15, 1);
  screen.ClearScreen();
  ShowScoreLine(t);
  DrawFramedPanel(screen, 15, 35, 625, 300);
  screen.PrintLineAt(6, 22, "The following vocabulary was missed:");
  screen.PrintLine();

  MissedPages pages(t);
  for (int i = 1; i <= s.EntryCount(); ++i) {
    const WordEntry& entry = s.list.Entry(i);
    for (Direction d : {Direction::EnglishToRussian, Direction::RussianToEnglish}) {
      // An entry missed both ways takes two lines, the English question first. Esc at a page break
      // ends the display at once, without the closing prompt.
      if (s.MarkOf(d, i) == Mark::Wrong && !pages.Line(entry, d)) return;
    }
  }
  // At least one line has been written by now, so an empty page means that the last mistake filled
  // a page and Enter was pressed at the break, as with exactly 11 or 22 mistakes.
  if (!pages.WroteOnPage()) ShowNoMoreMissed(screen);
  screen.PrintAt(24, 22, "Press <Enter> to return to the menu.");
  WaitEnterOrEsc(t);
}

VisitPlace StartRetest(Trainer& t) {
  TestingState& s = *t.testing;
  RetestList& etoR = s.retestEtoR;
  RetestList& rtoE = s.retestRtoE;
  etoR.pending = rtoE.pending = 0;
  for (int i = 1; i <= s.EntryCount(); ++i) etoR.Slot(i).pending = rtoE.Slot(i).pending = false;
  for (int i = 1; i <= s.EntryCount(); ++i) {
    const WordEntry& entry = s.list.Entry(i);
    for (Direction d : {Direction::EnglishToRussian, Direction::RussianToEnglish}) {
      if (s.MarkOf(d, i) != Mark::Wrong) continue;
      RetestList& retest = s.Retest(d);
      ++retest.pending;
      // pending is raised first because slots count from 1. The missed entries are packed without
      // gaps: entries 3, 7 and 12 go to slots 1, 2 and 3, so a draw from 1 to size can reach each
      // of them.
      retest.Slot(retest.pending) = RetestSlot{PromptOf(entry, d), AnswerOf(entry, d), true};
    }
  }
  if (etoR.pending == 0 && rtoE.pending == 0) {
    Screen& screen = t.screen;
    screen.SetScreenMode(TextMode);
    screen.SetColors(0, 3);
    screen.ClearScreen();
    screen.PrintLineAt(10, 25, "You have made no mistakes.");
    screen.PrintLineAt(15, 37, "yet...");
    screen.SetForeground(0);
    screen.PrintAt(24, 22, "Press <Enter> to return to the menu.");
    screen.SetForeground(15);
    WaitEnterOrEsc(t);
    return VisitPlace::TestDispatch;
  }
  // size stays fixed as the range of the draws while Judge lowers pending. One list may be empty;
  // DirectionAvailable then refuses that direction.
  etoR.size = etoR.pending;
  rtoE.size = rtoE.pending;
  // In a later visit no question kind has been chosen yet: ask for it first.
  return s.questionKind ? VisitPlace::DirectionMenu : VisitPlace::QuestionKindMenu;
}

}  // namespace zel
