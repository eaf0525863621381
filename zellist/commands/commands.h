// zellist's commands, each run from its parsed command line; a failure is
// one line on standard error, after which the command throws Stop.
#pragma once

#include <iosfwd>

#include "zellist/commands/command_line.h"

namespace zel::zellist {

// A list out to text, KVTML or an Anki package (command_export.cpp).
void Export(const CommandLine& command, std::ostream& out, std::ostream& err);
// A list's pairs on standard output, numbered (command_export.cpp).
void Show(const CommandLine& command, std::ostream& out, std::ostream& err);
// One sound file a pair (command_export.cpp).
void Speak(const CommandLine& command, std::ostream& out, std::ostream& err);
// Text, KVTML or an Anki package into a list or lists (command_import.cpp).
void Import(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err);
// The fields or columns an input offers (command_import.cpp).
void Fields(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err);
// A list and its conflict copy made one (command_merge.cpp).
void Merge(const CommandLine& command, std::ostream& out, std::ostream& err);
// Stress marks suggested for a list's unmarked words (command_stress.cpp).
void Stress(const CommandLine& command, std::istream& in, std::ostream& out, std::ostream& err);
// The web page's zip of lists and histories into a folder (command_take.cpp).
void Take(const CommandLine& command, std::ostream& out, std::ostream& err);

}  // namespace zel::zellist
