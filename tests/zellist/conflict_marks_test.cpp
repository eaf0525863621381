// A list that git could not merge holds its two sides between marker
// lines; every zellist command that reads a list refuses it, naming the
// cause and where the guide says what to do, and writes nothing.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

TEST(ConflictMarks, EveryCommandThatReadsAListRefusesIt) {
  TempDir dir;
  const std::string conflicted =
      "<<<<<<< HEAD\nred,kr,green,ze,\n=======\nred,kr,colour; color,cv,\n"
      ">>>>>>> 1a2b3c4 (colours: colour, color)\n";
  dir.Write("colours.rus", conflicted);
  dir.Write("other.rus", "blue,si,");
  const std::string list = dir.File("colours.rus");
  const std::vector<std::vector<std::string>> commands = {
      {"show", list},
      {"export", list},
      {"export", list, dir.File("colours.txt")},
      {"export", list, dir.File("colours.apkg")},
      {"merge", list, dir.File("other.rus")},
      {"merge", "--remove-copy", dir.File("other.rus"), list},
  };
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[args.size() - 1]);
    const Outcome run = Zellist(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("cannot read " + list +
                           ": it holds the lines of a version-control "
                           "conflict"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("\"A list with conflict marks\""), std::string::npos);
    EXPECT_EQ(dir.Read("colours.rus"), conflicted);
    EXPECT_EQ(dir.Read("other.rus"), "blue,si,");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"colours.rus", "other.rus"}));
  }
}

}  // namespace
}  // namespace zel::zellist
