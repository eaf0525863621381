// Multiple-choice questions, on the graphics screen in white on blue.
#include "trainer/testing/multiple_choice.h"

#include <set>

#include "screen/fit_text.h"
#include "trainer/cyrillic/russian_text.h"
#include "trainer/testing/test_random.h"

namespace zel {
namespace {

bool AllDifferent(const std::array<std::string, kChoiceCount>& choices) {
  for (size_t k = 1; k < choices.size(); ++k) {
    for (size_t j = 0; j < k; ++j) {
      if (choices[k] == choices[j]) return false;
    }
  }
  return true;
}

}  // namespace

void DrawRightSlot(TestingState& s) { s.rightSlot = RandomIndex(s, kChoiceCount); }

void BuildChoices(TestingState& s) {
  const Direction d = *s.direction;
  do {
    for (int k = 1; k <= kChoiceCount; ++k) {
      std::string& slot = s.choices[static_cast<size_t>(k - 1)];
      slot = k == s.rightSlot ? s.rightAnswer : AnswerOf(s.list.Entry(RandomIndex(s, s.EntryCount())), d);
    }
  } while (!AllDifferent(s.choices));
}

bool HasFourDifferentAnswers(const WordList& list, Direction d) {
  std::set<std::string> different;
  for (const WordEntry& e : list.entries) {
    different.insert(AnswerOf(e, d));
    if (static_cast<int>(different.size()) >= kChoiceCount) return true;
  }
  return false;
}

void ShowChoices(Trainer& t) {
  Screen& screen = t.screen;
  const TestingState& s = *t.testing;
  for (int k = 1; k <= kChoiceCount; ++k) {
    const int row = 8 + 2 * k;
    screen.PrintAt(row, 35, std::string("<") + static_cast<char>('0' + k) + "> ");
    const std::string_view choice =
        FitColumns(s.choices[static_cast<size_t>(k - 1)], LastColumnInside(620) - 39 + 1);
    if (s.direction == Direction::EnglishToRussian) {
      TextPen pen = TextPen::At(row, 39);
      DrawRussianText(screen, t.glyphs, std::string(choice), pen);
    } else {
      screen.PrintLineAt(row, 39, choice);
    }
  }
}

bool AskMultipleChoice(Trainer& t) {
  Screen& screen = t.screen;
  DrawFramedPanel(screen, 175, 274, 470, 325);
  screen.SetColors(11, 1);
  screen.PrintAt(22, 29, "Which one do you choose?  ");
  screen.SetColors(15, 1);
  const char key = t.console.WaitForOneOf("1234\x1b");
  if (key == kEsc) return false;
  screen.PrintLineAt(22, 55, std::string(1, key));
  t.testing->givenAnswer = t.testing->choices[static_cast<size_t>(key - '1')];
  return true;
}

}  // namespace zel
