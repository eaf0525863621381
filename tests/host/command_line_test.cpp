#include "host/program/command_line.h"

#include <gtest/gtest.h>

namespace zel {
namespace {

// A program with options of its own, as the trainer declares them.
constexpr OptionSpec kOwnOptions[] = {
    {"review", 0, OptionArgument::None, {}, "review the cards that are due"},
    {"no-history", 0, OptionArgument::None, {}, "record no answers"},
    {"new", 'n', OptionArgument::Required, "N", "at most N new cards a day"},
};

ProgramInfo Trainer() {
  return {.name = "zelvora2",
          .summary = "The trainer.",
          .options = kOwnOptions,
          .operands = "[NAME]..."};
}

ParsedProgramCommand Parse(std::vector<std::string> args, const ProgramInfo& info = Trainer()) {
  return ParseProgramCommand(args, info);
}

TEST(ProgramCommand, UsageErrorsGiveGetoptReasons) {
  struct Case {
    std::vector<std::string> args;
    std::string reason;
  };
  // Words are read from left to right and the first help request or error decides, so -hx is help
  // but -xh is an error. The word --n fits both --no-history and --new and is refused as a prefix,
  // although -n is a letter of its own.
  const Case cases[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus=1"}, "unrecognized option '--bogus=1'"},
      {{"-x"}, "invalid option -- 'x'"},
      {{"-hx"}, "show"},  // help is met before the wrong letter
      {{"-xh"}, "invalid option -- 'x'"},
      {{"--window=yes"}, "option '--window' doesn't allow an argument"},
      {{"--new"}, "option '--new' requires an argument"},
      {{"-n"}, "option requires an argument -- 'n'"},
      {{"--n"}, "option '--n' is ambiguous; possibilities: '--no-history' '--new'"},
      {{"--terminal", "--window"}, "options '--terminal' and '--window' cannot be used together"},
      {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
  };
  for (const Case& c : cases) {
    const ParsedProgramCommand parsed = Parse(c.args);
    // The word show marks a case that expects help, which has no reason to compare.
    if (c.reason == "show") {
      EXPECT_EQ(parsed.action, CommandAction::Help) << c.args.front();
      continue;
    }
    EXPECT_EQ(parsed.action, CommandAction::UsageError) << c.args.front();
    EXPECT_EQ(parsed.reason, c.reason) << c.args.front();
  }
}

TEST(ProgramCommand, OperandsOnlyWhereTheProgramTakesThem) {
  const ProgramInfo plain{.name = "zelconv", .summary = "The converter."};
  // --window takes no argument, so 5 is left as an operand, and this description names no
  // operands.
  const ParsedProgramCommand refused = Parse({"--window", "5"}, plain);
  EXPECT_EQ(refused.action, CommandAction::UsageError);
  EXPECT_EQ(refused.reason, "extra operand '5'");

  // Options are still found after the operand verbs. The -- ends them and is dropped itself, so
  // -odd is an operand; a lone - is one too.
  const ParsedProgramCommand taken = Parse({"verbs", "--review", "--", "-odd", "-"});
  ASSERT_EQ(taken.action, CommandAction::Run) << taken.reason;
  EXPECT_TRUE(taken.arguments.Has("review"));
  EXPECT_FALSE(taken.arguments.Has("window"));
  EXPECT_EQ(taken.arguments.operands(), (std::vector<std::string>{"verbs", "-odd", "-"}));
}

TEST(ProgramCommand, ArgumentsInEveryGnuForm) {
  // --ne is enough because no other option starts with it, and in the last list the later 7
  // replaces the 3.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--new=7"}, {"--new", "7"}, {"--ne=7"}, {"-n7"}, {"-n", "7"}, {"--new=3", "-n", "7"}}) {
    const ParsedProgramCommand parsed = Parse(args);
    ASSERT_EQ(parsed.action, CommandAction::Run) << args.front() << ": " << parsed.reason;
    EXPECT_EQ(parsed.arguments.Argument("new"), "7") << args.front();
  }
  // An argument may look like an option: it is taken as it stands.
  EXPECT_EQ(Parse({"--new", "--window"}).arguments.Argument("new"), "--window");
  EXPECT_EQ(Parse({"--win"}).arguments.Has("window"), true);
}

TEST(ProgramCommand, HelpAndVersionWinWhereTheyStand) {
  EXPECT_EQ(Parse({"-h"}).action, CommandAction::Help);
  EXPECT_EQ(Parse({"--window", "--help", "--bogus"}).action, CommandAction::Help);
  EXPECT_EQ(Parse({"--vers"}).action, CommandAction::Version);
  // The stray operand would be refused on its own, but that waits until the options are read, so
  // --version wins.
  EXPECT_EQ(Parse({"stray", "--version"}, {.name = "zelconv", .summary = "x"}).action,
            CommandAction::Version);
}

TEST(ProgramCommand, TheProgramsOwnCheckIsAUsageError) {
  ProgramInfo info = Trainer();
  // An empty string accepts the command; other text becomes the reason.
  info.check = [](const ProgramArguments& arguments) -> std::string {
    if (!arguments.operands().empty() && !arguments.Has("review")) return "NAME goes with --review";
    return {};
  };
  EXPECT_EQ(Parse({"verbs"}, info).reason, "NAME goes with --review");
  EXPECT_EQ(Parse({"--review", "verbs"}, info).action, CommandAction::Run);
}

TEST(ProgramCommand, Texts) {
  const std::string help = HelpText(Trainer());
  EXPECT_TRUE(help.starts_with("Usage: zelvora2 [OPTION]... [NAME]...\nThe trainer.\n")) << help;
  // The line breaks at both ends pin the whole line, column spacing included.
  EXPECT_NE(help.find("\n  -n, --new=N        at most N new cards a day\n"), std::string::npos)
      << help;
  EXPECT_NE(help.find("\n  -h, --help         show this help and exit\n"), std::string::npos)
      << help;
  EXPECT_LT(help.find("--review"), help.find("--terminal"));

  const std::string version = VersionText("zelconv");
  EXPECT_TRUE(version.starts_with("zelconv (Zelvora) 2.0")) << version;
  EXPECT_NE(version.find("\nCopyright (C) "), std::string::npos);
  EXPECT_NE(version.find("\nLicense GPLv3+"), std::string::npos);

  EXPECT_EQ(UsageErrorText("zelvora2", "extra operand 'x'"),
            "zelvora2: extra operand 'x'\nTry 'zelvora2 --help' for more information.\n");
}

}  // namespace
}  // namespace zel
