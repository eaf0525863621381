// Fuzzes the test's list loading and what a test does with the list: any
// file contents must load as the entries that the entry reader finds (or be
// refused with a count of at most 200), and questions, results and the
// retest set-up must run on whatever loaded without leaving the screen or
// the list's bounds. The first input byte picks the question kind and
// direction; the file is the rest.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/files/files.h"
#include "host/headless/headless_presenter.h"
#include "screen/console.h"
#include "trainer/shell/trainer.h"
#include "trainer/testing/multiple_choice.h"
#include "trainer/testing/question_cycle.h"
#include "trainer/testing/results.h"
#include "trainer/testing/test_file.h"
#include "trainer/testing/testing_state.h"
#include "wordfile/field_reader.h"

namespace zel {
namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm/zeltestfuzz-XXXXXX"
                                                        : "/tmp/zeltestfuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) abort();
    return pattern;
  }();
  return folder;
}

void Check(bool condition) {
  if (!condition) abort();
}

// The complete entries of the file, at most 201 of them.
WordList EntriesOf(Files& files, bool& damaged) {
  WordList list;
  damaged = false;
  const FileId file = files.OpenForReading("t.rus");
  while (HasMoreFields(files, file) && list.Count() <= kMaxTestEntries) {
    WordEntry entry;
    if (ReadEntry(files, file, entry) == EntryRead::EndsInsideEntry) {
      damaged = true;
      break;
    }
    list.entries.push_back(entry);
  }
  files.CloseAll();
  return list;
}

// Runs a screen procedure until it returns, transfers or runs out of keys.
template <typename Procedure>
void Run(Procedure procedure) {
  try {
    procedure();
  } catch (const Transfer& transfer) {
    Check(transfer.to == EntryPoint::TestDispatch);
  } catch (const ScriptEnded&) {
  }
}

}  // namespace
}  // namespace zel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zel;
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  {
    FILE* f = std::fopen((Folder() + "/t.rus").c_str(), "wb");
    if (!f) abort();
    std::fwrite(data + 1, 1, size - 1, f);
    std::fclose(f);
  }

  HeadlessPresenter presenter;
  Console console(presenter);
  Files files(Folder());
  Trainer trainer(console, files);
  trainer.handlerInForce = ErrorHandlerKind::Testing;
  TestingState& s = *trainer.testing;
  s.fixedSeed = choice;
  s.generator.seed(choice);

  bool damaged = false;
  const WordList expected = [&] {
    Files reader(Folder());
    reader.SetFailureHandler([](int) { abort(); });
    return EntriesOf(reader, damaged);
  }();

  presenter.Type("t\r");
  presenter.Press(CharKey(kEsc));  // at a refusal or the damaged-list message
  std::optional<FileChoice> chosen;
  Run([&] { chosen = ChooseTestFile(trainer); });
  Check(s.EntryCount() <= kMaxTestEntries);
  if (chosen != FileChoice::ListChosen) {
    Check(damaged || expected.Count() < 4 || expected.Count() > kMaxTestEntries);
    return 0;
  }
  Check(!damaged && s.list.entries == expected.entries);
  Check(s.EntryCount() >= 4 && s.remainingRtoE == s.EntryCount() && s.remainingEtoR == s.EntryCount());

  // A few questions of the chosen kind, then the results and a retest.
  s.activity = Activity::TakingTest;
  s.answerStyle = choice & 4 ? AnswerStyle::Exact : AnswerStyle::Lenient;
  s.questionKind = choice & 1 ? QuestionKind::MultipleChoice : QuestionKind::TypedAnswer;
  s.direction = choice & 2 ? Direction::EnglishToRussian : Direction::RussianToEnglish;
  const bool askable = s.questionKind == QuestionKind::TypedAnswer ||
                       HasFourDifferentAnswers(s.list, *s.direction);
  if (askable) {
    for (int i = 0; i < 12; ++i) {
      presenter.Type(s.questionKind == QuestionKind::MultipleChoice ? "2" : "ab\b\x91\r");
      presenter.Press(CharKey(kEnter));
    }
    Run([&] { RunQuestions(trainer); });
    Check(s.answered <= 2 * s.EntryCount() && s.correct <= s.answered);
    Check(s.percent >= 0 && s.percent <= 100);
  }
  for (int i = 0; i < 40; ++i) presenter.Press(CharKey(kEnter));
  Run([&] { ShowTestResults(trainer); });
  Run([&] { StartRetest(trainer); });
  Check(s.retestEtoR.pending <= s.EntryCount() && s.retestRtoE.pending <= s.EntryCount());
  return 0;
}
