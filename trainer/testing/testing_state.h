// The state of testing. The Trainer record owns one for the whole run, so a
// later testing visit finds the list, the answer marks, the remaining counts
// and the retest slots of the previous one; StartVisit sets the rest (answer
// style, activity, question kind, direction, score, retest sizes) afresh.
//
// Entries and retest slots are numbered from 1, as on the screens.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "wordfile/word_list.h"

namespace zel {

inline constexpr int kMaxTestEntries = kMaxListEntries;
inline constexpr int kChoiceCount = 4;

enum class AnswerStyle { Lenient, Exact };
enum class Activity { TakingTest, ReviewingResults, Retesting };
enum class QuestionKind { MultipleChoice, TypedAnswer };
enum class Direction { RussianToEnglish, EnglishToRussian };
enum class Mark : int8_t { NotAsked = 0, Right = 1, Wrong = -1 };

inline Direction Other(Direction d) {
  return d == Direction::RussianToEnglish ? Direction::EnglishToRussian
                                          : Direction::RussianToEnglish;
}

// The expression a question in direction `d` shows, and the one it asks for.
inline const std::string& PromptOf(const WordEntry& e, Direction d) {
  return d == Direction::RussianToEnglish ? e.russian : e.english;
}
inline const std::string& AnswerOf(const WordEntry& e, Direction d) {
  return d == Direction::RussianToEnglish ? e.english : e.russian;
}

// One missed entry to be asked again: the expression shown, the expression
// asked for, and whether it is still to be asked.
struct RetestSlot {
  std::string prompt;
  std::string answer;
  bool pending = false;
};

struct RetestList {
  std::array<RetestSlot, kMaxTestEntries> slots{};
  int pending = 0;  // slots still to be asked; lives for the run
  int size = 0;     // slots filled by the last retest set-up; set afresh every visit
  RetestSlot& Slot(int number) { return slots[static_cast<size_t>(number - 1)]; }
  const RetestSlot& Slot(int number) const { return slots[static_cast<size_t>(number - 1)]; }
};

// An answer as the question cycle judged it: the pair (English first), how
// it was asked and the verdict.
struct JudgedAnswer {
  std::string_view list;
  std::string_view english;
  std::string_view russian;
  Direction direction;
  QuestionKind kind;
  AnswerStyle style;
  bool right;
};

struct TestingState {
  // Chosen at every visit.
  AnswerStyle answerStyle = AnswerStyle::Lenient;
  Activity activity = Activity::TakingTest;
  std::optional<QuestionKind> questionKind;
  std::optional<Direction> direction;

  // The list under test (at most kMaxTestEntries entries) and, per entry and
  // direction, whether it was asked in this test and how it was answered.
  WordList list;
  std::string listName;  // as typed, without ".rus"
  std::array<Mark, kMaxTestEntries> markRtoE{};
  std::array<Mark, kMaxTestEntries> markEtoR{};
  int remainingRtoE = 0;
  int remainingEtoR = 0;

  // The score of the current test, for this visit.
  int answered = 0;
  int correct = 0;
  int percent = 0;

  RetestList retestEtoR;
  RetestList retestRtoE;

  // The current question.
  int pick = 0;
  std::string promptText;
  std::string rightAnswer;
  std::string givenAnswer;
  std::array<std::string, kChoiceCount> choices;
  int rightSlot = 1;

  // The random generator. Tests fix the seed; otherwise every visit seeds it
  // from the time of day.
  std::optional<uint32_t> fixedSeed;
  std::mt19937_64 generator;

  int EntryCount() const { return list.Count(); }
  Mark& MarkOf(Direction d, int entry) {
    auto& marks = d == Direction::RussianToEnglish ? markRtoE : markEtoR;
    return marks[static_cast<size_t>(entry - 1)];
  }
  Mark MarkOf(Direction d, int entry) const {
    const auto& marks = d == Direction::RussianToEnglish ? markRtoE : markEtoR;
    return marks[static_cast<size_t>(entry - 1)];
  }
  int& Remaining(Direction d) {
    return d == Direction::RussianToEnglish ? remainingRtoE : remainingEtoR;
  }
  RetestList& Retest(Direction d) {
    return d == Direction::RussianToEnglish ? retestRtoE : retestEtoR;
  }
  const RetestList& Retest(Direction d) const {
    return d == Direction::RussianToEnglish ? retestRtoE : retestEtoR;
  }

  // The fields whose lifetime is one visit start afresh.
  void StartVisit() {
    activity = Activity::TakingTest;
    questionKind.reset();
    direction.reset();
    answered = correct = percent = 0;
    retestEtoR.size = retestRtoE.size = 0;
  }
};

}  // namespace zel
