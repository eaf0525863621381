// The trainer's command-line options for its memory (--review, --progress,
// --no-history, --new N) and the run of each: a plain run records every
// answer of its testing visits unless recording is off.
#pragma once

#include <span>
#include <string>

#include "host/program/command_line.h"
#include "trainer/review/memory_context.h"

namespace zel {

std::span<const OptionSpec> MemoryOptionSpecs();
// The reason of a usage error, or empty.
std::string CheckMemoryOptions(const ProgramArguments& args);

// What the command line asks for, run on the trainer.
void RunTrainerWithMemory(Trainer& t, MemoryContext& memory, const ProgramArguments& args);

}  // namespace zel
