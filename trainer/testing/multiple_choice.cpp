// Multiple-choice questions, on the graphics screen in white on blue.
#include "trainer/testing/multiple_choice.h"

#include <set>
#include <vector>

#include "screen/fit_text.h"
#include "trainer/shell/panel_screen.h"
#include "trainer/testing/feedback_screens.h"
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

// Rounds of drawing all three distractors at once. Any list with a fair mix
// of expressions succeeds within a handful; only one that is nearly all
// one expression runs out of them, in a few milliseconds.
constexpr int kDrawRounds = 10000;

// Three different distractors, none the right answer, each drawn at random
// from the different answer-side expressions that are left; false when
// there are not three.
bool DrawFromDifferentAnswers(TestingState& s, Direction d) {
  std::vector<std::string> left;
  // Starting the set with the right answer keeps it out of the distractors, and an expression that
  // several entries share is taken once.
  std::set<std::string> seen{s.rightAnswer};
  for (const WordEntry& e : s.list.entries) {
    if (seen.insert(AnswerOf(e, d)).second) left.push_back(AnswerOf(e, d));
  }
  if (static_cast<int>(left.size()) < kChoiceCount - 1) return false;
  for (int k = 1; k <= kChoiceCount; ++k) {
    std::string& slot = s.choices[static_cast<size_t>(k - 1)];
    if (k == s.rightSlot) {
      slot = s.rightAnswer;
      continue;
    }
    // RandomIndex counts from 1, hence the minus 1. The text is moved out before the erase, which
    // invalidates the iterator, and erasing it stops a second draw of the same expression.
    const auto drawn = left.begin() + (RandomIndex(s, static_cast<int>(left.size())) - 1);
    slot = std::move(*drawn);
    left.erase(drawn);
  }
  return true;
}

// The pair a choice stands for: the pair asked in the right slot, else the
// first of the list whose answer it is.
WordEntry ChoicePair(const TestingState& s, int slot) {
  if (slot == s.rightSlot) return CurrentPair(s);
  const std::string& choice = s.choices[static_cast<size_t>(slot - 1)];
  for (const WordEntry& e : s.list.entries) {
    if (AnswerOf(e, *s.direction) == choice) return e;
  }
  return *s.direction == Direction::EnglishToRussian ? WordEntry{{}, choice}
                                                     : WordEntry{choice, {}};
}

}  // namespace

// Must run before BuildChoices, which puts the right answer in this slot.
void DrawRightSlot(TestingState& s) { s.rightSlot = RandomIndex(s, kChoiceCount); }

// Draws whole rounds with repeats allowed and keeps the first one without duplicates. With four
// answers equally common in the list, a round succeeds 6 times in 64, so the fallback is rarely
// needed. When even that fails, the result is false and the choices still hold the last round,
// duplicates included.
bool BuildChoices(TestingState& s) {
  const Direction d = *s.direction;
  for (int round = 0; round < kDrawRounds; ++round) {
    for (int k = 1; k <= kChoiceCount; ++k) {
      std::string& slot = s.choices[static_cast<size_t>(k - 1)];
      slot = k == s.rightSlot ? s.rightAnswer
                              : AnswerOf(s.list.Entry(RandomIndex(s, s.EntryCount())), d);
    }
    if (AllDifferent(s.choices)) return true;
  }
  return DrawFromDifferentAnswers(s, d);
}

bool HasFourDifferentAnswers(const WordList& list, Direction d) {
  std::set<std::string> different;
  for (const WordEntry& e : list.entries) {
    different.insert(AnswerOf(e, d));
    if (static_cast<int>(different.size()) >= kChoiceCount) return true;
  }
  return false;
}

void ShowTooFewChoices(Trainer& t, Direction d, const TooFewChoicesText& text) {
  // Both language names have seven letters, so the length depends only on the caller's text: with
  // 8 characters there the line has 40 and starts at column 40 - 20 = 20.
  const std::string line = std::string(d == Direction::RussianToEnglish ? "English" : "Russian") +
                           " expressions, and " + std::string(text.lists) + " fewer.";
  DrawPanelScreen(t.screen, {6, 17, 12, 68},
                  {{9, 19, "A multiple choice test needs four different"},
                   {10, static_cast<int>(40 - line.size() / 2), line},
                   {12, text.hintColumn, text.hint},
                   {13, text.moreHintColumn, text.moreHint},
                   {15, 26, "Press  <Esc>  to continue."}});
  t.console.WaitForOneOf("\x1b");
}

// Other question kinds pass unchecked. On false the message has already been shown and Esc
// pressed, so the caller has nothing left to tell the user.
bool ChoicesPossible(Trainer& t, Direction d) {
  if (t.testing->questionKind != QuestionKind::MultipleChoice) return true;
  if (HasFourDifferentAnswers(t.testing->list, d)) return true;
  ShowTooFewChoices(t, d);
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
      ShowPairExpression(t, ChoicePair(s, k), choice, TextKind::Russian, row, 39);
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
  // Key 3 picks index 2. The choice's full text is stored, not its number, so it can be compared
  // with the right answer as a typed one is; after Esc the earlier answer stays as it was.
  t.testing->givenAnswer = t.testing->choices[static_cast<size_t>(key - '1')];
  return true;
}

}  // namespace zel
