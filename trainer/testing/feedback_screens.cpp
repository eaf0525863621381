// Boxes and the right and wrong screens. Boxes are drawn in the current
// foreground colour; the wrong screen's two boxes share row 12, which is
// redrawn as one outline.
#include "trainer/testing/feedback_screens.h"

#include "screen/boxes.h"
#include "screen/fit_text.h"
#include "trainer/cyrillic/russian_text.h"
#include "trainer/shell/shown_russian.h"
#include "trainer/testing/spoken_russian.h"

namespace zel {
namespace {

int Length(std::string_view text) { return static_cast<int>(text.size()); }

// Both feedback screens sit in a panel whose right edge is at x 620.
constexpr int kLastColumn = LastColumnInside(620);

// A text in a double box from `boxColumn`: what fits before the box's right
// edge, which stands 7 columns after the text's length.
std::string_view InBox(const std::string& text, int boxColumn) {
  return FitColumns(text, kLastColumn - boxColumn - 7);
}

}  // namespace

void ShowExpression(Trainer& t, std::string_view text, TextKind kind, int row, int column) {
  if (kind == TextKind::Russian) {
    TextPen pen = TextPen::At(row, column);
    DrawRussianText(t.screen, t.glyphs, std::string(text), pen);
  } else {
    t.screen.PrintAt(row, column, text);
  }
}

void ShowPairExpression(Trainer& t, const WordEntry& pair, std::string_view text, TextKind kind,
                        int row, int column) {
  if (kind == TextKind::Russian) {
    TextPen pen = TextPen::At(row, column);
    DrawPairRussian(t, t.testing->listName, pair, text, pen);
  } else {
    t.screen.PrintAt(row, column, text);
  }
}

WordEntry CurrentPair(const TestingState& s) {
  return *s.direction == Direction::RussianToEnglish ? WordEntry{s.rightAnswer, s.promptText}
                                                     : WordEntry{s.promptText, s.rightAnswer};
}

void ShowRightScreen(Trainer& t) {
  Screen& screen = t.screen;
  const TestingState& s = *t.testing;
  const Direction d = *s.direction;
  screen.ClearScreen();
  DrawFramedPanel(screen, 15, 40, 620, 245);
  screen.SetCursorVisible(false);
  screen.SetForeground(11);
  screen.PrintAt(8, 8, "Translate:     ");
  screen.SetForeground(15);
  const std::string_view prompt = InBox(s.promptText, 19);
  ShowPairExpression(t, CurrentPair(s), prompt, PromptKind(d), 8, 23);
  DrawDoubleBox(screen, 8, 19, Length(prompt));
  screen.SetForeground(10);
  screen.PrintLineAt(12, 28, " right");
  DrawSingleBox(screen, 12, 28, 5);
  screen.SetForeground(11);
  screen.PrintAt(15, 8, "The correct answer is: ");
  screen.SetForeground(15);
  const std::string_view answer = InBox(s.rightAnswer, 33);
  ShowPairExpression(t, CurrentPair(s), answer, AnswerKind(d), 15, 37);
  DrawDoubleBox(screen, 15, 33, Length(answer));
  TellRussianShown(t, speech::Moment::RightScreen);
}

void ShowWrongScreen(Trainer& t) {
  Screen& screen = t.screen;
  const TestingState& s = *t.testing;
  const Direction d = *s.direction;
  screen.ClearScreen();
  DrawFramedPanel(screen, 15, 40, 620, 245);
  screen.SetCursorVisible(false);
  screen.SetForeground(12);
  screen.PrintLineAt(6, 8, " wrong");
  DrawSingleBox(screen, 6, 8, 5);
  screen.SetForeground(15);

  const std::string_view prompt = InBox(s.promptText, 35);
  const std::string_view answer = InBox(s.rightAnswer, 35);
  const int promptLength = Length(prompt);
  const int answerLength = Length(answer);
  screen.SetForeground(11);
  screen.PrintAt(11, 20, "To translate:      ");
  screen.SetForeground(15);
  ShowPairExpression(t, CurrentPair(s), prompt, PromptKind(d), 11, 39);
  DrawDoubleBox(screen, 11, 35, promptLength);
  screen.SetForeground(11);
  screen.PrintLineAt(13, 11, "The correct answer is: ");
  screen.SetForeground(15);
  ShowPairExpression(t, CurrentPair(s), answer, AnswerKind(d), 13, 39);
  DrawDoubleBox(screen, 13, 35, answerLength);

  // Row 12 is the bottom of the prompt's box and the top of the answer's.
  JoinStackedDoubleBoxes(screen, 12, 35, promptLength, answerLength);

  screen.SetForeground(11);
  screen.PrintLineAt(16, 16, "Your answer was:");
  screen.SetForeground(15);
  ShowExpression(t, FitColumns(s.givenAnswer, kLastColumn - 35 + 1), AnswerKind(d), 16, 35);
  TellRussianShown(t, speech::Moment::WrongScreen);
}

}  // namespace zel
