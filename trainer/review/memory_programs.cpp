#include "trainer/review/memory_programs.h"

#include <array>
#include <charconv>

#include "screen/program_end.h"
#include "trainer/cyrillic/glyphs.h"
#include "trainer/memory/device_name.h"
#include "trainer/review/review_screens.h"
#include "trainer/review/review_session.h"
#include "trainer/shell/error_handlers.h"

namespace zel {
namespace {

constexpr std::array<OptionSpec, 5> kOptions = {{
    {"review", 0, OptionArgument::None, {}, "review the cards of the lists that are due"},
    {"progress", 0, OptionArgument::None, {}, "show how well the lists are known"},
    {"new", 0, OptionArgument::Required, "N", "at most N new cards a day in a review (10)"},
    {"no-history", 0, OptionArgument::None, {}, "do not record answers in the history"},
    {"device-name", 0, OptionArgument::Required, "NAME",
     "the name this device's history file is known by"},
}};

constexpr int kMostNewCards = 10000;

std::optional<int> NewPerDay(const ProgramArguments& args) {
  const std::optional<std::string> text = args.Argument("new");
  if (!text) return kNewCardsPerDay;
  int n = -1;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (error != std::errc() || end != text->data() + text->size() || n < 0 || n > kMostNewCards) {
    return std::nullopt;
  }
  return n;
}

struct TemplateUnreadable {};

// The letters for the review's Russian texts, without the trainer's
// loading screen; a template that cannot be read ends the review with the
// reason.
void LoadLetters(Trainer& t) {
  t.files.SetFailureHandler([](int) { throw TemplateUnreadable{}; });
  try {
    LoadGlyphs(t.files, t.glyphs);
  } catch (const TemplateUnreadable&) {
    t.files.CloseAll();
    t.files.SetFailureHandler([&t](int code) { HandleFailure(t, code); });
    throw ProgramEnd{1, "the letters' template blank1.rus cannot be read"};
  }
  t.files.CloseAll();
  t.files.SetFailureHandler([&t](int code) { HandleFailure(t, code); });
}

}  // namespace

std::span<const OptionSpec> MemoryOptionSpecs() { return kOptions; }

std::string CheckMemoryOptions(const ProgramArguments& args) {
  const bool review = args.Has("review");
  const bool progress = args.Has("progress");
  if (review && progress) return "--review and --progress cannot be used together";
  if (!review && !progress && !args.operands().empty()) {
    return "list names are only taken with --review or --progress";
  }
  if (args.Has("new") && !review) return "--new is only taken with --review";
  if (!NewPerDay(args)) return "--new needs a number of cards from 0 to 10000";
  if (const std::optional<std::string> name = args.Argument("device-name")) {
    return CheckDeviceName(*name);
  }
  return {};
}

void RunTrainerWithMemory(Trainer& t, MemoryContext& memory, const ProgramArguments& args) {
  if (memory.recorder) RecordAnswers(t, *memory.recorder);
  if (args.Has("review")) {
    LoadLetters(t);
    RunReview(t, memory, args.operands(), NewPerDay(args).value_or(kNewCardsPerDay));
    return;
  }
  if (args.Has("progress")) {
    std::vector<std::string> notices;
    const std::vector<NamedList> lists = LoadMemoryLists(t, args.operands(), notices);
    const MemoryBook book = LoadShownBook(t.console, memory, notices);
    NoticesShown(memory, ShowProgress(t, lists, book, DayOf(memory.clock.Now()), notices,
                                      args.operands().empty() ? ProgressChart::AllAnswers
                                                              : ProgressChart::ShownLists));
    return;
  }
  RunTrainer(t);
}

}  // namespace zel
