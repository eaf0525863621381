// zelvora2, the trainer.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/files/files.h"
#include "host/program/program_main.h"
#include "host/speech/speech_host.h"
#include "host/storage/history_files.h"
#include "screen/program_end.h"
#include "speech/speaker.h"
#include "trainer/review/memory_programs.h"
#include "trainer/shell/spoken_trainer.h"
#include "trainer/shell/trainer.h"
#include "wordfile/marks_file.h"

namespace {

// Opened before the screens start when --speak is given, closed when the
// trainer's screens end.
std::unique_ptr<zel::SpeechDevices> speechDevices;

std::vector<zel::OptionSpec> TrainerOptions() {
  const std::span<const zel::OptionSpec> memory = zel::MemoryOptionSpecs();
  std::vector<zel::OptionSpec> options(memory.begin(), memory.end());
  options.push_back({"speak",
                     0,
                     zel::OptionArgument::None,
                     {},
                     "say the Russian expressions aloud (F2 says one again)"});
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<zel::OptionSpec> options = TrainerOptions();
  zel::ProgramInfo info{"zelvora2", "Zelvora 2.0: make word lists and test your Russian."};
  info.options = options;
  info.operands = "[NAME]...";
  info.check = zel::CheckMemoryOptions;
  info.prepare = [](const zel::ProgramArguments& args) {
    if (!args.Has("speak")) return;
    std::string error;
    speechDevices = zel::OpenSpeechDevices(error);
    if (!speechDevices) std::fprintf(stderr, "zelvora2: no speech: %s\n", error.c_str());
  };
  return zel::RunProgram(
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
        // The speaker stops before the devices close, and both before the
        // window (whose SDL they share) goes.
        struct CloseSpeech {
          ~CloseSpeech() { speechDevices.reset(); }
        } closeSpeech;
        std::optional<zel::speech::Speaker> speaker;
        struct Detach {
          zel::Trainer& t;
          ~Detach() { zel::DetachSpeaker(t); }
        } detach{trainer};
        if (speechDevices) {
          speaker.emplace(*speechDevices->engine, *speechDevices->audio,
                          [folder = files.Directory()](const std::string& list) {
                            return zel::stress::ReadListMarks(folder, list);
                          });
          zel::AttachSpeaker(trainer, *speaker);
        }
        zel::RunTrainerWithMemory(trainer, memory, args);
      });
}
