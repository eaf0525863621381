// The command line of the full-screen programs, parsed as GNU getopt_long
// does it: long options (a unique prefix is enough), "--opt=value" or
// "--opt value", clusters of short options, "--" to end the options, and
// operands anywhere. A program declares its own options beside the common
// ones (--terminal, --window, --help, --version) and receives what was given.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

enum class OptionArgument { None, Required };

struct OptionSpec {
  std::string_view name;  // the long name without its dashes: "no-history"
  char shortName = 0;     // 0: no short form
  OptionArgument argument = OptionArgument::None;
  std::string_view argumentName;  // shown in the help: "N"
  std::string_view help;          // one line for --help
};

// What a command line gave: the options by their long names, in order, with
// their arguments, and the operands.
class ProgramArguments {
 public:
  struct Use {
    std::string name;
    std::string argument;  // empty for an option that takes none
  };

  bool Has(std::string_view name) const;
  // The argument of the last use of `name`.
  std::optional<std::string> Argument(std::string_view name) const;
  const std::vector<Use>& uses() const { return uses_; }
  const std::vector<std::string>& operands() const { return operands_; }

  void Add(std::string name, std::string argument) {
    uses_.push_back({std::move(name), std::move(argument)});
  }
  void AddOperand(std::string operand) { operands_.push_back(std::move(operand)); }

 private:
  std::vector<Use> uses_;
  std::vector<std::string> operands_;
};

struct ProgramInfo {
  std::string_view name;     // "zelvora2"
  std::string_view summary;  // the first line of --help after the usage
  // The program's own options, listed in --help before the common ones.
  std::span<const OptionSpec> options = {};
  // How the operands read in the usage line ("[NAME]..."); empty: the
  // program takes none.
  std::string_view operands = {};
  // Checks the given arguments before any screen is shown; a non-empty
  // result is the reason of a usage error (status 2).
  std::function<std::string(const ProgramArguments&)> check = {};
  // Runs after the command line is taken and before the first screen, while
  // standard error still reaches the user (opening devices that a flag asks
  // for, and saying why one cannot be had).
  std::function<void(const ProgramArguments&)> prepare = {};
};

enum class CommandAction { Run, Help, Version, UsageError };

struct ParsedProgramCommand {
  CommandAction action = CommandAction::Run;
  ProgramArguments arguments;
  std::string reason;  // for UsageError
};

// `args` without the program's name. Help and --version win as soon as
// they are met, as with GNU programs; a wrong option stops the parse.
ParsedProgramCommand ParseProgramCommand(const std::vector<std::string>& args,
                                         const ProgramInfo& info);

// The long option that `given` (its name without the dashes, as typed)
// stands for among `names`: the exact name, else the only name it begins.
// Without one, `reason` says why as GNU getopt does ("unrecognized option
// 'ARG'", or ambiguous with the possibilities); `arg` is the argument as
// written. Every program of the suite takes long options this way.
std::optional<std::string_view> ResolveLongOption(std::span<const std::string_view> names,
                                                  std::string_view given, std::string_view arg,
                                                  std::string& reason);

std::string HelpText(const ProgramInfo& info);
// The --version text of every program of the suite.
std::string VersionText(std::string_view program);
// A usage error as it goes to standard error: the reason, then a pointer
// to --help.
std::string UsageErrorText(std::string_view program, std::string_view reason);

}  // namespace zel
