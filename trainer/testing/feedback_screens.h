// The pieces of the question and feedback screens: showing an expression in its language, and the
// right and wrong screens. All on the graphics screen, in text rows and columns.
#pragma once

#include <string>

#include "screen/boxes.h"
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
void ShowExpression(Trainer& t, std::string_view text, TextKind kind, int row, int column);
// The same for `text`, one of the expressions of `pair` of the list tested
// (or as much of it as fits), whose Russian is then known as the pair's.
void ShowPairExpression(Trainer& t, const WordEntry& pair, std::string_view text, TextKind kind,
                        int row, int column);

// The pair asked now, English first.
WordEntry CurrentPair(const TestingState& s);

// The feedback screens for the current question (promptText, rightAnswer,
// givenAnswer). They only draw; the caller keeps score.
void ShowRightScreen(Trainer& t);
void ShowWrongScreen(Trainer& t);

}  // namespace zel
