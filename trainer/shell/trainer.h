// The trainer's shared records: the console (screen and keys), the files,
// the letter glyphs, the state of testing, and the few flags that the
// screens share. One instance lives for the whole run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/files/files.h"
#include "screen/console.h"
#include "trainer/cyrillic/glyphs.h"
#include "trainer/shell/shown_russian.h"
#include "trainer/shell/transfer.h"
#include "wordfile/word_list.h"

namespace zel {

struct TestingState;
struct JudgedAnswer;

enum class ErrorHandlerKind { Trainer, Testing };
using PairChanges = std::vector<std::pair<WordEntry, WordEntry>>;
enum class ListMode { MakingNew, Editing, Adding };

struct Trainer {
  Trainer(Console& console, Files& files);
  ~Trainer();
  Trainer(const Trainer&) = delete;
  Trainer& operator=(const Trainer&) = delete;

  Console& console;
  Screen& screen;
  Files& files;
  GlyphStore glyphs;
  ErrorHandlerKind handlerInForce = ErrorHandlerKind::Trainer;
  // 1 while one of the four list-name prompts is on the screen.
  bool namePromptActive = false;
  ListMode listMode = ListMode::MakingNew;
  std::string fileName;
  std::unique_ptr<TestingState> testing;
  // Called with every answer the question cycle judges, before its feedback
  // screen (the answer history listens here); unset, nothing is called.
  std::function<void(const JudgedAnswer&)> answerJudged;
  // Called when a screen shows the Russian of a pair to be heard (--speak
  // listens here), with the list's name; unset, nothing is called.
  std::function<void(std::string_view listName, const WordEntry& pair)> russianShown;
  // Called when the edit flow has written a list in which pairs were
  // changed, each (from, to) in the walk's order, with the list's name (the
  // answer history listens here, so the pairs' cards keep their answers);
  // unset, nothing is called.
  std::function<void(std::string_view listName, const PairChanges& changes)> pairsChanged;
  // With --show-stress: the stress marks of a pair of a list (positions of
  // its stressed vowels), which the screens draw above its Russian; unset,
  // none are drawn.
  std::function<std::vector<int>(std::string_view listName, const WordEntry& pair)> stressShown;
  // Asked once the title screen is left: a notice to show before the
  // letters load (why --speak cannot speak), or empty for none.
  std::function<std::string()> startNotice;
  // The pairs' Russian that DrawPairRussian drew, some of it no longer on
  // the screen (RussianOnScreen tells).
  std::vector<ShownRussian> russianDrawn;
};

// Puts the testing error handler in force for as long as it lives.
class TestingHandlerInForce {
 public:
  explicit TestingHandlerInForce(Trainer& t) : t_(t) {
    t_.handlerInForce = ErrorHandlerKind::Testing;
  }
  ~TestingHandlerInForce() { t_.handlerInForce = ErrorHandlerKind::Trainer; }
  TestingHandlerInForce(const TestingHandlerInForce&) = delete;
  TestingHandlerInForce& operator=(const TestingHandlerInForce&) = delete;

 private:
  Trainer& t_;
};

// The whole run of the trainer, from the title screen to its end (which
// throws ProgramEnd).
void RunTrainer(Trainer& t);

// Start-up up to the main menu: title screen, then the letters loading.
void StartUp(Trainer& t);
void MainMenu(Trainer& t);
void FileManagementMenu(Trainer& t);

}  // namespace zel
