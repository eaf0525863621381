// The pieces of the question and feedback screens: the two box shapes that
// frame texts, showing an expression in its language, and the right and
// wrong screens. All on the graphics screen, in text rows and columns.
#pragma once

#include <string>

#include "trainer/shell/trainer.h"
#include "trainer/testing/testing_state.h"

namespace zel {

enum class TextKind { English, Russian };

inline TextKind PromptKind(Direction d) {
  return d == Direction::RussianToEnglish ? TextKind::Russian : TextKind::English;
}
inline TextKind AnswerKind(Direction d) {
  return d == Direction::RussianToEnglish ? TextKind::English : TextKind::Russian;
}

// English is printed, Russian drawn letter by letter, from (row, column).
void ShowExpression(Trainer& t, const std::string& text, TextKind kind, int row, int column);

// A double-line box around a text of `length` characters on `row`: rows
// row - 1 to row + 1, columns column to column + length + 7; the text
// itself starts at column + 4.
void DrawDoubleBox(Screen& screen, int row, int column, int length);
// A single-line box of inner width `width` around `row`: columns column to
// column + width + 1.
void DrawSingleBox(Screen& screen, int row, int column, int width);

// The feedback screens for the current question (promptText, rightAnswer,
// givenAnswer). They only draw; the caller keeps score.
void ShowRightScreen(Trainer& t);
void ShowWrongScreen(Trainer& t);

}  // namespace zel
