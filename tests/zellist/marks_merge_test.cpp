// The marks of a list and its conflict copy joined: no mark either side has
// is lost, each pair the two mark otherwise is reported, and a marks file
// and its own conflict copy join as well.
#include "zellist/pairs/marks_merge.h"

#include <gtest/gtest.h>

#include "stress/stress_marks.h"
#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

TEST(JoinMarks, EveryMarkOfEitherSideIsKeptAndDifferencesAreReported) {
  // за́мок and замо́к: the same letters, stressed otherwise.
  const std::string zamok =
      "\x8c"
      "a\x94o\x91";
  const WordEntry castle{"castle", zamok}, lock{"lock", zamok}, go{"to go", "id\x9b"};
  using stress::MarkedPair;
  struct Case {
    const char* what;
    std::vector<WordEntry> pairs;  // the merged list
    size_t listCount;
    std::vector<MarkedPair> list, copy;
    std::string text;  // the joined marks file without its header
    int fromCopy;
    size_t differ;
  } const cases[] = {
      {"a shared pair the list leaves unmarked takes the copy's",
       {castle, go},
       2,
       {},
       {{"castle", castle.russian, {1}}},
       "castle\tза́мок\n",
       1,
       0},
      {"a shared pair marked otherwise keeps the list's, reported",
       {castle},
       1,
       {{"castle", castle.russian, {1}}},
       {{"castle", castle.russian, {3}}},
       "castle\tза́мок\n",
       0,
       1},
      {"a pair added from the copy keeps the copy's, reported",
       {go, lock},
       1,
       {{"lock", lock.russian, {1}}},
       {{"lock", lock.russian, {3}}},
       "lock\tзамо́к\n",
       0,
       1},
      {"marks of pairs in neither list are kept, the list's first",
       {go},
       1,
       {{"lock", lock.russian, {3}}},
       {{"castle", castle.russian, {1}}},
       "lock\tзамо́к\ncastle\tза́мок\n",
       1,
       0},
      {"marks files alone",
       {},
       0,
       {{"castle", castle.russian, {1}}},
       {{"castle", castle.russian, {3}}, {"lock", lock.russian, {3}}},
       "castle\tза́мок\nlock\tзамо́к\n",
       1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const JoinedMarks joined = JoinMarks(c.pairs, c.listCount, c.list, c.copy);
    EXPECT_EQ(joined.text.Text(), "zelvora stress marks 1\n" + c.text);
    EXPECT_EQ(joined.fromCopy, c.fromCopy);
    EXPECT_EQ(joined.differ.size(), c.differ);
  }
}

class MarksMergeCommand : public ::testing::Test {
 protected:
  void Import(const std::string& text, const std::string& list) {
    const Outcome run = Zellist({"import", "--force", "-", dir.File(list)}, text);
    ASSERT_EQ(run.status, 0) << run.err;
  }
  TempDir dir;
  const std::string kCopy = "animals.sync-conflict-20261226-021500-ABCDEFG";
};

TEST_F(MarksMergeCommand, AMarksFileAndItsConflictCopyJoin) {
  // Syncthing met a conflict in the marks file alone: the list is one.
  Import("castle\tза́мок\nlock\tзамок\nmilk\tмолоко\n", "animals.rus");
  dir.Write(kCopy + ".str", "zelvora stress marks 1\ncastle\tзамо́к\nlock\tзамо́к\nmilk\tмолоко́\n");
  const Outcome run =
      Zellist({"merge", "--remove-copy", dir.File("animals.rus"), dir.File(kCopy + ".str")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("animals.str"),
            "zelvora stress marks 1\ncastle\tза́мок\nlock\tзамо́к\nmilk\tмолоко́\n");
  const std::string list = dir.File("animals.rus"), copy = dir.File(kCopy + ".str");
  EXPECT_EQ(run.out, list + ": the marks of 2 pairs that only " + copy + " had are kept\n" + list +
                         ": 1 pair is marked otherwise in the two (the list's own pairs "
                         "keep the list's marks, the pairs added keep the copy's):\n"
                         "  ~ castle\tза́мок; " +
                         copy + " has замо́к\n" + copy + " removed\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"animals.rus", "animals.str"}));
  // Joined once, nothing is left to join.
  dir.Write(kCopy + ".str", "zelvora stress marks 1\nlock\tзамо́к\n");
  const Outcome again = Zellist({"merge", list, dir.File(kCopy + ".str")});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("nothing written"), std::string::npos) << again.out;
  // The list's own marks file is the list itself.
  const Outcome own = Zellist({"merge", list, dir.File("ANIMALS.STR")});
  EXPECT_EQ(own.status, 1);
  EXPECT_NE(own.err.find("is the list itself"), std::string::npos) << own.err;
}

TEST_F(MarksMergeCommand, RemovingTheCopyNeverDeletesTheOnlyFileHoldingAMark) {
  // The list leaves castle unmarked; only the copy's marks file marks it.
  Import("castle\tзамок\nto go\tидти\n", "animals.rus");
  Import("castle\tза́мок\nto go\tидти\n", kCopy + ".rus");
  const Outcome run =
      Zellist({"merge", "--remove-copy", dir.File("animals.rus"), dir.File(kCopy + ".rus")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("animals.str"), "zelvora stress marks 1\ncastle\tза́мок\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"animals.rus", "animals.str"}));
}

}  // namespace
}  // namespace zel::zellist
