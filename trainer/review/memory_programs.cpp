#include "trainer/review/memory_programs.h"

#include <array>
#include <charconv>

#include "screen/program_end.h"
#include "trainer/cyrillic/glyphs.h"
#include "trainer/memory/card_outlook.h"
#include "trainer/memory/history/device_name.h"
#include "trainer/review/fitted_schedule.h"
#include "trainer/review/review_screens.h"
#include "trainer/review/review_session.h"
#include "trainer/shell/error_handlers.h"

namespace zel {
namespace {

constexpr std::array<OptionSpec, 6> kOptions = {{
    {"review", 0, OptionArgument::None, {}, "review the cards of the lists that are due"},
    {"progress", 0, OptionArgument::None, {}, "show how well the lists are known"},
    {"new", 0, OptionArgument::Required, "N", "at most N new cards a day in a review (10)"},
    {"retention", 0, OptionArgument::Required, "R",
     "schedule for a recall of R, 0.70 to 0.97 (0.90)"},
    {"no-history", 0, OptionArgument::None, {}, "do not record answers in the history"},
    {"device-name", 0, OptionArgument::Required, "NAME",
     "the name this device's history file is known by"},
}};

constexpr int kMostNewCards = 10000;

std::optional<int> NewPerDay(const ProgramArguments& args) {
  const std::optional<std::string> text = args.Argument("new");
  if (!text) return kNewCardsPerDay;
  int n = -1;
  // The number must fill the whole text: "12x" stops before the end, while an empty text or "+5"
  // is an error for from_chars. An absent option is no error and has already returned the default.
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), n);
  if (error != std::errc() || end != text->data() + text->size() || n < 0 || n > kMostNewCards) {
    return std::nullopt;
  }
  return n;
}

// "0." and one to four digits, read by hand so that no locale changes it
// and every device gets the same number.
std::optional<double> Retention(const ProgramArguments& args) {
  const std::optional<std::string> text = args.Argument("retention");
  if (!text) return kDesiredRetention;
  const std::string_view t = *text;
  if (t.size() < 3 || t.size() > 6 || !t.starts_with("0.")) return std::nullopt;
  long long digits = 0;
  long long scale = 1;
  for (const char c : t.substr(2)) {
    if (c < '0' || c > '9') return std::nullopt;
    digits = digits * 10 + (c - '0');
    scale *= 10;
  }
  const double r = static_cast<double>(digits) / static_cast<double>(scale);
  if (r < kLowestRetention || r > kHighestRetention) return std::nullopt;
  return r;
}

struct TemplateUnreadable {};

// The letters for the review's Russian texts, without the trainer's
// loading screen; a template that cannot be read ends the review with the
// reason.
void LoadLetters(Trainer& t) {
  // The handler throws so that a failure leaves LoadGlyphs at once and can be told as the reason
  // for ending. The trainer's own handler is put back on both ways out below.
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
  if (args.Has("retention") && !review && !progress) {
    return "--retention is only taken with --review or --progress";
  }
  if (!Retention(args)) return "--retention needs a recall from 0.70 to 0.97, such as 0.85";
  if (const std::optional<std::string> name = args.Argument("device-name")) {
    return CheckDeviceName(*name);
  }
  return {};
}

void RunTrainerWithMemory(Trainer& t, MemoryContext& memory, const ProgramArguments& args) {
  if (memory.recorder) RecordAnswers(t, *memory.recorder);
  memory.retention = Retention(args).value_or(kDesiredRetention);
  if (args.Has("review")) {
    LoadLetters(t);
    RunReview(t, memory, args.operands(), NewPerDay(args).value_or(kNewCardsPerDay));
    return;
  }
  if (args.Has("progress")) {
    std::vector<std::string> notices;
    const std::vector<NamedList> lists = LoadMemoryLists(t, args.operands(), notices);
    MemoryBook book = LoadShownBook(t.console, memory, notices);
    const MemoryFit fit = ScheduleWithFit(t.console, memory, book);
    const UtcDay today = DayOf(memory.clock.Now());
    const std::vector<CardRef> cards = CardsOf(lists);
    for (const Leech& leech : LeechesOf(cards, book)) {
      notices.push_back(LeechNotice(leech, kMemoryNoticeWidth));
    }
    const MemoryOutlook outlook{
        WeightsLine(fit, book.log.size()),
        WorkloadLine(memory.retention, ExpectedReviewsPerDay(cards, book, today))};
    NoticesShown(memory, ShowProgress(t, lists, book, today, notices,
                                      args.operands().empty() ? ProgressChart::AllAnswers
                                                              : ProgressChart::ShownLists,
                                      outlook));
    return;
  }
  RunTrainer(t);
}

}  // namespace zel
