// The trainer's memory options as its command line takes them.
#include <gtest/gtest.h>

#include "trainer/review/memory_programs.h"

namespace zel {
namespace {

// Runs argument lists through ParseProgramCommand with the memory options and their check, and
// compares only whether a usage error results. Reason gives the error's text, or an empty string
// for any other outcome, so the table test reads an empty reason as accepted.
std::string Reason(const std::vector<std::string>& args) {
  ProgramInfo info{"zelvora2", "test"};
  info.options = MemoryOptionSpecs();
  info.operands = "[NAME]...";
  info.check = CheckMemoryOptions;
  const ParsedProgramCommand parsed = ParseProgramCommand(args, info);
  return parsed.action == CommandAction::UsageError ? parsed.reason : "";
}

TEST(MemoryOptions, WhatTheCommandLineTakes) {
  struct Case {
    std::vector<std::string> args;
    bool usageError;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"--no-history"}, false},
      {{"--review"}, false},
      {{"--review", "verbs", "nouns.rus"}, false},
      {{"--review", "--new", "0"}, false},
      {{"--review", "--new=25", "verbs"}, false},
      {{"--progress", "verbs"}, false},
      {{"--progress", "--no-history"}, false},
      {{"verbs"}, true},  // names only with --review or --progress
      {{"--review", "--progress"}, true},
      {{"--progress", "--new", "3"}, true},  // --new only with --review
      {{"--review", "--new", "-1"}, true},
      {{"--review", "--new", "ten"}, true},
      {{"--review", "--new", "10001"}, true},
      {{"--review", "--new", "5x"}, true},
      {{"--device-name", "work desktop"}, false},
      {{"--review", "--device-name=Маша's phone"}, false},
      {{"--device-name", ""}, true},
      {{"--device-name", std::string(41, 'a')}, true},
      {{"--device-name", "two\nlines"}, true},
      {{"--review", "--retention", "0.85"}, false},
      {{"--progress", "--retention=0.7"}, false},
      {{"--review", "--retention", "0.97"}, false},
      {{"--progress", "--retention", "0.8125"}, false},
      {{"--retention", "0.85"}, true},  // only with --review or --progress
      {{"--review", "--retention", "0.69"}, true},
      {{"--review", "--retention", "0.98"}, true},
      {{"--review", "--retention", "85"}, true},
      {{"--review", "--retention", "0,85"}, true},
      {{"--review", "--retention", ".85"}, true},
      {{"--review", "--retention", "0.85x"}, true},
      {{"--review", "--retention", "0.81255"}, true},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_EQ(!Reason(c.args).empty(), c.usageError) << line << ": " << Reason(c.args);
  }
  EXPECT_EQ(Reason({"--review", "--progress"}), "--review and --progress cannot be used together");
  EXPECT_EQ(Reason({"--review", "--retention", "0.5"}),
            "--retention needs a recall from 0.70 to 0.97, such as 0.85");
}

}  // namespace
}  // namespace zel
