// The typed answer field, on the graphics screen in white on blue: a prompt
// at row 13, the field from column 36 with its underline on row 14, and "_"
// standing in the cell of the next character.
#include "trainer/testing/typed_answer.h"

#include "trainer/cyrillic/phonetic_keyboard.h"
#include "trainer/testing/testing_state.h"

namespace zel {
namespace {

constexpr int kFieldRow = 13;
constexpr int kFieldColumn = 36;
constexpr char kComma = ',';

bool TypeEnglish(Trainer& t, std::string& answer) {
  Screen& screen = t.screen;
  int column = kFieldColumn;
  while (static_cast<int>(answer.size()) < kMaxAnswerBytes) {
    const Key key = t.console.WaitKey();
    if (IsKey(key, kEsc)) return false;
    if (IsKey(key, kEnter)) break;
    if (IsKey(key, kBackspace)) {
      if (answer.empty()) continue;
      screen.PutChar(kFieldRow, column, ' ');
      --column;
      screen.PutChar(kFieldRow, column, '_');
      answer.pop_back();
      continue;
    }
    if (IsControlKey(key) || IsKey(key, kComma)) continue;
    screen.PutChar(kFieldRow, column, FirstByte(key));
    answer.push_back(key[0]);
    ++column;
    screen.PutChar(kFieldRow, column, '_');
  }
  return true;
}

bool TypeRussian(Trainer& t, std::string& answer) {
  // Letters typed on a Russian keyboard layout count as their phonetic keys.
  RussianLayoutKeys layout(t.console);
  RussianField field;
  field.row = kFieldRow;
  field.column = kFieldColumn;
  field.glyphY = 14 * (kFieldRow - 1) + 1;
  while (static_cast<int>(field.text.size()) < kMaxAnswerBytes) {
    const Key key = t.console.WaitKey();
    if (IsKey(key, kEsc)) return false;
    if (IsKey(key, kEnter)) break;
    if (IsKey(key, kBackspace)) {
      if (!field.text.empty()) EraseRussianLetter(t.screen, field);
      continue;
    }
    TypeRussianKey(t.screen, t.glyphs, key, field);
  }
  answer = field.text;
  return true;
}

}  // namespace

bool TypeAnswer(Trainer& t) {
  Screen& screen = t.screen;
  TestingState& s = *t.testing;
  screen.SetForeground(11);
  screen.PrintLineAt(13, 16, "Type your answer: ");
  screen.MoveCursor(14, kFieldColumn);
  for (int i = 0; i < kMaxAnswerBytes; ++i) screen.PrintText("\xC4");
  screen.SetForeground(15);
  s.givenAnswer.clear();
  screen.PutChar(kFieldRow, kFieldColumn, '_');
  return s.direction == Direction::EnglishToRussian ? TypeRussian(t, s.givenAnswer)
                                                    : TypeEnglish(t, s.givenAnswer);
}

}  // namespace zel
