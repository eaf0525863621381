// zellist's command line: the commands, their options, the help text
// and the usage errors (exit status 2).
#pragma once

#include <string>
#include <vector>

#include "zellist/pairs/import_options.h"

namespace zel::zellist {

enum class CommandKind { Help, Version, Export, Import, Show, Fields, Merge, Speak, Stress, Take };

struct CommandLine {
  CommandKind kind = CommandKind::Help;
  std::vector<std::string> operands;  // after the command word
  bool force = false;
  bool audio = false;       // export: sounds in an Anki package
  bool wav = false;         // speak and export --audio: WAV sounds, not MP3
  bool split = false;       // import: lists of at most 200 pairs, numbered
  bool removeCopy = false;  // merge: remove the copy once the list holds its pairs
  bool write = false;       // stress: write the marks suggested and chosen
  std::string choices;      // stress: the file of the learner's choices
  std::string dictionary;   // stress: the stress dictionary's file
  ImportOptions import;     // the column order also applies to export
};

struct ParsedCommandLine {
  CommandLine command;
  std::string usageError;  // empty when the command line is sound
};

// `args` without the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string HelpText();
std::string VersionText();

}  // namespace zel::zellist
