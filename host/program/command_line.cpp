// Parsing and the texts of the full-screen programs' command lines. The
// messages are those of GNU getopt, so the programs read like the rest of
// the system; each usage error is followed by a pointer to --help.
#include "host/program/command_line.h"

#include <algorithm>

#ifndef ZELVORA_VERSION
#define ZELVORA_VERSION "2.0"
#endif

namespace zel {
namespace {

constexpr OptionSpec kCommonOptions[] = {
    {"terminal", 0, OptionArgument::None, {}, "run in this terminal (the default in a terminal)"},
    {"window", 0, OptionArgument::None, {}, "run in a window showing the original pixel screen"},
    {"user-folder",
     0,
     OptionArgument::None,
     {},
     "work in $XDG_DATA_HOME/zelvora, made on first use"},
    {"help", 'h', OptionArgument::None, {}, "show this help and exit"},
    {"version", 0, OptionArgument::None, {}, "show the version and exit"},
};

std::vector<const OptionSpec*> AllOptions(const ProgramInfo& info) {
  std::vector<const OptionSpec*> all;
  for (const OptionSpec& spec : info.options) all.push_back(&spec);
  for (const OptionSpec& spec : kCommonOptions) all.push_back(&spec);
  return all;
}

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

// The option a long name stands for; `reason` says why there is none.
const OptionSpec* FindLong(const std::vector<const OptionSpec*>& all, std::string_view name,
                           std::string_view arg, std::string& reason) {
  std::vector<std::string_view> names;
  for (const OptionSpec* spec : all) names.push_back(spec->name);
  const std::optional<std::string_view> found = ResolveLongOption(names, name, arg, reason);
  if (!found) return nullptr;
  for (const OptionSpec* spec : all) {
    if (spec->name == *found) return spec;
  }
  return nullptr;
}

const OptionSpec* FindShort(const std::vector<const OptionSpec*>& all, char letter) {
  for (const OptionSpec* spec : all) {
    if (spec->shortName != 0 && spec->shortName == letter) return spec;
  }
  return nullptr;
}

std::string OptionColumn(const OptionSpec& spec) {
  std::string column = spec.shortName ? std::string("  -") + spec.shortName + ", " : "      ";
  column += "--";
  column += spec.name;
  if (spec.argument == OptionArgument::Required) {
    column += '=';
    column += spec.argumentName.empty() ? std::string_view("VALUE") : spec.argumentName;
  }
  return column;
}

}  // namespace

std::optional<std::string_view> ResolveLongOption(std::span<const std::string_view> names,
                                                  std::string_view given, std::string_view arg,
                                                  std::string& reason) {
  std::vector<std::string_view> matches;
  for (std::string_view name : names) {
    if (name == given) return name;
    if (name.starts_with(given)) matches.push_back(name);
  }
  if (matches.size() == 1) return matches.front();
  if (matches.empty()) {
    reason = "unrecognized option " + Quoted(arg);
  } else {
    reason = "option " + Quoted(std::string("--").append(given)) + " is ambiguous; possibilities:";
    for (std::string_view name : matches) {
      reason += ' ';
      reason += Quoted(std::string("--").append(name));
    }
  }
  return std::nullopt;
}

bool ProgramArguments::Has(std::string_view name) const {
  return std::any_of(uses_.begin(), uses_.end(), [&](const Use& use) { return use.name == name; });
}

std::optional<std::string> ProgramArguments::Argument(std::string_view name) const {
  for (auto use = uses_.rbegin(); use != uses_.rend(); ++use) {
    if (use->name == name) return use->argument;
  }
  return std::nullopt;
}

ParsedProgramCommand ParseProgramCommand(const std::vector<std::string>& args,
                                         const ProgramInfo& info) {
  ParsedProgramCommand parsed;
  const std::vector<const OptionSpec*> all = AllOptions(info);
  auto fail = [&](std::string reason) {
    parsed.action = CommandAction::UsageError;
    parsed.reason = std::move(reason);
    return parsed;
  };
  // Records one use; false when the use ends the parse (help, version).
  auto use = [&](const OptionSpec& spec, std::string argument) {
    if (spec.name == "help") {
      parsed.action = CommandAction::Help;
      return false;
    }
    if (spec.name == "version") {
      parsed.action = CommandAction::Version;
      return false;
    }
    parsed.arguments.Add(std::string(spec.name), std::move(argument));
    return true;
  };

  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg == "-" || !arg.starts_with('-')) {
      parsed.arguments.AddOperand(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg.starts_with("--")) {
      const size_t equals = arg.find('=');
      const std::string_view name = std::string_view(arg).substr(2, equals - 2);
      std::string reason;
      const OptionSpec* spec = FindLong(all, name, arg, reason);
      if (!spec) return fail(reason);
      const std::string longName = std::string("--").append(spec->name);
      std::string argument;
      if (spec->argument == OptionArgument::None) {
        if (equals != std::string::npos) {
          return fail("option " + Quoted(longName) + " doesn't allow an argument");
        }
      } else if (equals != std::string::npos) {
        argument = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        argument = args[++i];
      } else {
        return fail("option " + Quoted(longName) + " requires an argument");
      }
      if (!use(*spec, std::move(argument))) return parsed;
      continue;
    }
    // A cluster of short options: "-h", or "-xN" for one that takes N.
    for (size_t at = 1; at < arg.size(); ++at) {
      const OptionSpec* spec = FindShort(all, arg[at]);
      if (!spec) return fail("invalid option -- " + Quoted(std::string_view(&arg[at], 1)));
      std::string argument;
      if (spec->argument == OptionArgument::Required) {
        if (at + 1 < arg.size()) {
          argument = arg.substr(at + 1);
        } else if (i + 1 < args.size()) {
          argument = args[++i];
        } else {
          return fail("option requires an argument -- " + Quoted(std::string_view(&arg[at], 1)));
        }
        at = arg.size();
      }
      if (!use(*spec, std::move(argument))) return parsed;
    }
  }

  if (parsed.arguments.Has("terminal") && parsed.arguments.Has("window")) {
    return fail("options '--terminal' and '--window' cannot be used together");
  }
  if (info.operands.empty() && !parsed.arguments.operands().empty()) {
    return fail("extra operand " + Quoted(parsed.arguments.operands().front()));
  }
  if (info.check) {
    if (std::string reason = info.check(parsed.arguments); !reason.empty()) return fail(reason);
  }
  return parsed;
}

std::string HelpText(const ProgramInfo& info) {
  std::string text = "Usage: ";
  text += info.name;
  text += " [OPTION]...";
  if (!info.operands.empty()) {
    text += ' ';
    text += info.operands;
  }
  text += '\n';
  text += info.summary;
  text += "\n\nOptions:\n";
  const std::vector<const OptionSpec*> all = AllOptions(info);
  size_t width = 0;
  for (const OptionSpec* spec : all) width = std::max(width, OptionColumn(*spec).size());
  // A column that would push the help lines far right gets a line of its own.
  constexpr size_t kWidestColumn = 28;
  width = std::min(width, kWidestColumn) + 2;
  for (const OptionSpec* spec : all) {
    std::string column = OptionColumn(*spec);
    if (column.size() + 2 > width) {
      column += '\n';
      column.append(width, ' ');
    } else {
      column.append(width - column.size(), ' ');
    }
    text += column;
    text += spec->help;
    text += '\n';
  }
  text +=
      "\nWithout --terminal or --window it runs in the terminal when it has one, else\n"
      "in a window. Word lists are read and written in the current folder, or with\n"
      "the option --user-folder in ~/.local/share/zelvora, which is made with the\n"
      "sample lists when it is missing.\n";
  return text;
}

std::string VersionText(std::string_view program) {
  std::string text(program);
  text += " (Zelvora) " ZELVORA_VERSION
          "\n"
          "Copyright (C) 2026 The Zelvora developers.\n"
          "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

std::string UsageErrorText(std::string_view program, std::string_view reason) {
  std::string text(program);
  text += ": ";
  text += reason;
  text += "\nTry '";
  text += program;
  text += " --help' for more information.\n";
  return text;
}

}  // namespace zel
