// zelvora2, the trainer.
#include <optional>
#include <string>

#include "host/files.h"
#include "host/history_files.h"
#include "host/program_main.h"
#include "screen/program_end.h"
#include "trainer/review/memory_programs.h"
#include "trainer/shell/trainer.h"

int main(int argc, char** argv) {
  zel::ProgramInfo info{"zelvora2", "Zelvora 2.0: make word lists and test your Russian."};
  info.options = zel::MemoryOptionSpecs();
  info.operands = "[NAME]...";
  info.check = zel::CheckMemoryOptions;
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
        zel::RunTrainerWithMemory(trainer, memory, args);
      });
}
