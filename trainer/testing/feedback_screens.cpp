// Boxes and the right and wrong screens. Boxes are drawn in the current
// foreground colour; the wrong screen's two boxes share row 12, which is
// redrawn as one outline.
#include "trainer/testing/feedback_screens.h"

#include "screen/boxes.h"
#include "trainer/cyrillic/russian_text.h"

namespace zel {
namespace {

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

void ShowExpression(Trainer& t, const std::string& text, TextKind kind, int row, int column) {
  if (kind == TextKind::Russian) {
    TextPen pen = TextPen::At(row, column);
    DrawRussianText(t.screen, t.glyphs, text, pen);
  } else {
    t.screen.PrintAt(row, column, text);
  }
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
  ShowExpression(t, s.promptText, PromptKind(d), 8, 23);
  DrawDoubleBox(screen, 8, 19, Length(s.promptText));
  screen.SetForeground(10);
  screen.PrintLineAt(12, 28, " right");
  DrawSingleBox(screen, 12, 28, 5);
  screen.SetForeground(11);
  screen.PrintAt(15, 8, "The correct answer is: ");
  screen.SetForeground(15);
  ShowExpression(t, s.rightAnswer, AnswerKind(d), 15, 37);
  DrawDoubleBox(screen, 15, 33, Length(s.rightAnswer));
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

  const int promptLength = Length(s.promptText);
  const int answerLength = Length(s.rightAnswer);
  screen.SetForeground(11);
  screen.PrintAt(11, 20, "To translate:      ");
  screen.SetForeground(15);
  ShowExpression(t, s.promptText, PromptKind(d), 11, 39);
  DrawDoubleBox(screen, 11, 35, promptLength);
  screen.SetForeground(11);
  screen.PrintLineAt(13, 11, "The correct answer is: ");
  screen.SetForeground(15);
  ShowExpression(t, s.rightAnswer, AnswerKind(d), 13, 39);
  DrawDoubleBox(screen, 13, 35, answerLength);

  // Row 12 is the bottom of the prompt's box and the top of the answer's.
  JoinStackedDoubleBoxes(screen, 12, 35, promptLength, answerLength);

  screen.SetForeground(11);
  screen.PrintLineAt(16, 16, "Your answer was:");
  screen.SetForeground(15);
  ShowExpression(t, s.givenAnswer, AnswerKind(d), 16, 35);
}

}  // namespace zel
