// zelvora2, the trainer.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "host/program/program_main.h"
#include "host/speech/background_speech.h"
#include "host/storage/history_files.h"
#include "screen/program_end.h"
#include "trainer/review/memory_programs.h"
#include "trainer/shell/spoken_trainer.h"
#include "trainer/shell/trainer.h"
#include "wordfile/marks_file.h"
#include "wordfile/shown_marks.h"

namespace {

// Why --speak could not speak, said again on standard error once the
// screens are gone (the notice after the title screen is gone by then).
std::string speechFailure;

std::vector<zel::OptionSpec> TrainerOptions() {
  const std::span<const zel::OptionSpec> memory = zel::MemoryOptionSpecs();
  std::vector<zel::OptionSpec> options(memory.begin(), memory.end());
  options.push_back({"speak",
                     0,
                     zel::OptionArgument::None,
                     {},
                     "say the Russian expressions aloud (F2 says them again)"});
  options.push_back({"show-stress",
                     0,
                     zel::OptionArgument::None,
                     {},
                     "show the lists' stress marks above the Russian vowels"});
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<zel::OptionSpec> options = TrainerOptions();
  zel::ProgramInfo info{"zelvora2", "Zelvora 2.0: make word lists and test your Russian."};
  info.options = options;
  info.operands = "[NAME]...";
  info.check = zel::CheckMemoryOptions;
  const int status = zel::RunProgram(
      argc, argv, info, [](zel::Console& console, const zel::ProgramArguments& args) {
        std::string error;
        std::optional<zel::SystemClock> clock = zel::ClockFromEnvironment(error);
        if (!clock) throw zel::ProgramEnd{2, error};
        zel::Files files;
        zel::Trainer trainer(console, files);
        zel::PosixHistoryStorage storage(files.Directory(), zel::StateFolder(),
                                         args.Argument("device-name"));
        zel::HistoryRecorder recorder(storage, *clock);
        const bool record = !args.Has("no-history") && !zel::HistoryOffInEnvironment();
        zel::MemoryContext memory{storage, *clock, record ? &recorder : nullptr};
        // Speech opens beside the first screen; the screens are detached
        // from it before it ends, and it ends before the window (whose SDL
        // it shares) goes.
        std::optional<zel::BackgroundSpeech> speech;
        struct Detach {
          zel::Trainer& t;
          std::optional<zel::BackgroundSpeech>& speech;
          ~Detach() {
            zel::DetachSpeaker(t);
            if (speech) speechFailure = speech->Failure();
          }
        } detach{trainer, speech};
        std::optional<zel::stress::ShownMarks> shownMarks;
        if (args.Has("show-stress")) {
          shownMarks.emplace(files.Directory());
          trainer.stressShown = [&shownMarks](std::string_view list, const zel::WordEntry& pair) {
            return shownMarks->Of(list, pair.english, pair.russian);
          };
        }
        if (args.Has("speak")) {
          speech.emplace([folder = files.Directory()](const std::string& list) {
            return zel::stress::ReadListMarks(folder, list);
          });
          zel::AttachSpeaker(trainer, *speech);
          trainer.startNotice = [&speech] {
            const std::string failure = speech->Failure();
            return failure.empty() ? failure : "No speech: " + failure;
          };
        }
        zel::RunTrainerWithMemory(trainer, memory, args);
      });
  if (!speechFailure.empty())
    std::fprintf(stderr, "zelvora2: no speech: %s\n", speechFailure.c_str());
  return status;
}
