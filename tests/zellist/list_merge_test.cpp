// zellist merge: a list and a sync engine's conflict copy of it made one
// list, every pair of either in the list's order, each added pair reported,
// nothing half-written, the copy removed only when asked.
#include "zellist/pairs/list_merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/files/files.h"
#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

TEST(MergeLists, TheListsOrderThenTheCopysNewPairs) {
  struct Case {
    const char* what;
    std::vector<WordEntry> list, copy, merged;
    size_t added;
  };
  const WordEntry a{"a", "1"}, b{"b", "2"}, c{"c", "3"}, d{"d", "4"}, b2{"b", "22"};
  const std::vector<Case> cases = {
      {"both added at the end", {a, b}, {a, b, c}, {a, b, c}, 1},
      {"the copy's order for its new pairs", {a}, {d, a, c}, {a, d, c}, 2},
      {"nothing new", {a, b, c}, {c, a}, {a, b, c}, 0},
      {"an edited pair is kept in both forms", {a, b}, {a, b2}, {a, b, b2}, 1},
      {"the list's own repeats stay, the copy's are added once", {a, a}, {c, c}, {a, a, c}, 1},
      {"an empty list", {}, {b, a}, {b, a}, 2},
  };
  for (const Case& k : cases) {
    const MergedLists m = MergeLists({k.list}, {k.copy});
    EXPECT_EQ(m.list.entries, k.merged) << k.what;
    EXPECT_EQ(m.added.size(), k.added) << k.what;
  }
}

class MergeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    Import("to go\tидти\nto see\tвидеть\n", "verbs.rus");
    Import("to go\tидти\nto swim\tплавать\nto see\tвидеть\nto fly\tлетать\n", kCopy);
  }
  void Import(const std::string& text, const std::string& list) {
    dir.Write("in.txt", text);
    const Outcome run = Zellist({"import", "--force", dir.File("in.txt"), dir.File(list)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::filesystem::remove(dir.File("in.txt"));
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  const std::string kCopy = "verbs.sync-conflict-20261226-021500-ABCDEFG.rus";
  TempDir dir;
};

TEST_F(MergeCommand, AddsTheCopysPairsReportsThemAndKeepsTheCopy) {
  const Outcome run = Zellist({"merge", dir.File("verbs.rus"), dir.File(kCopy)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, dir.File("verbs.rus") + ": 2 pairs added from " + dir.File(kCopy) +
                         " (4 in all)\n  + to swim\tплавать\n  + to fly\tлетать\n");
  const Outcome shown = Zellist({"export", dir.File("verbs.rus")});
  EXPECT_EQ(shown.out, "to go\tидти\nto see\tвидеть\nto swim\tплавать\nto fly\tлетать\n");
  // No temporary file is left, and the copy stays.
  EXPECT_EQ(Names(), (std::vector<std::string>{"verbs.rus", kCopy}));
  // A second merge finds nothing to add and writes nothing.
  const Outcome again = Zellist({"merge", dir.File("verbs.rus"), dir.File(kCopy)});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.out.find("holds every pair and mark of"), std::string::npos) << again.out;
}

TEST_F(MergeCommand, RemovesTheCopyOnlyWhenAsked) {
  const Outcome run = Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File(kCopy)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(dir.File(kCopy) + " removed\n"), std::string::npos) << run.out;
  EXPECT_EQ(Names(), std::vector<std::string>{"verbs.rus"});
}

TEST_F(MergeCommand, TheMarksFollowTheirPairs) {
  const std::string copyMarks = "verbs.sync-conflict-20261226-021500-ABCDEFG.str";
  Import("castle\tза́мок\nto go\tидти\n", "verbs.rus");
  // The copy marks castle otherwise: the list's own pair keeps its marks.
  Import("castle\tзамо́к\nto go\tидти\nlock\tзамо́к\nmilk\tмолоко\ndoor\tдверь\n", kCopy);
  ASSERT_TRUE(dir.Exists(copyMarks));
  // A pair added from the copy without marks of its own there takes those
  // the list's marks file holds for it (a marks file synced whole).
  dir.Write("verbs.str", dir.Read("verbs.str") + "door\tдве́рь\n");

  const Outcome run = Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File(kCopy)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("verbs.str"),
            "zelvora stress marks 1\ncastle\tза́мок\nlock\tзамо́к\ndoor\tдве́рь\n");
  EXPECT_NE(run.out.find(dir.File(copyMarks) + " removed\n"), std::string::npos) << run.out;
  EXPECT_EQ(Names(), (std::vector<std::string>{"verbs.rus", "verbs.str"}));

  // Out to an Anki package and back, the merged list and its marks are whole.
  ASSERT_EQ(Zellist({"export", dir.File("verbs.rus"), dir.File("verbs.apkg")}).status, 0);
  const Outcome back = Zellist({"import", dir.File("verbs.apkg"), dir.File("back.rus")});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(dir.Read("back.rus"), dir.Read("verbs.rus"));
  EXPECT_EQ(dir.Read("back.str"), dir.Read("verbs.str"));
}

TEST_F(MergeCommand, ACopyNamedWithoutRusLeavesTheListsMarks) {
  // "verbs" names another file than verbs.rus, whose marks file is verbs.str.
  Import("lock\tзамок\n", "verbs");
  Import("castle\tза́мок\n", "verbs.rus");
  const Outcome run = Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File("verbs")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("verbs.str"), "zelvora stress marks 1\ncastle\tза́мок\n");
}

TEST_F(MergeCommand, RefusalsWriteNothing) {
  const std::string list = dir.Read("verbs.rus");
  const std::string copy = dir.Read(kCopy);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  };
  dir.Write("damaged.rus", "to go,");
  std::string big;
  for (int i = 0; i < 199; ++i) big += "word" + std::to_string(i) + "\tслово\n";
  Import(big, "big.rus");
  // A peer may deliver a copy, or its marks, as links to files outside the
  // folder: nothing of those files may reach the list.
  TempDir outside;
  outside.Write("secret", "password\thunter2\n");
  outside.Write("marks", "zelvora stress marks 1\nto go\tидти́\n");
  dir.Write("linked.sync-conflict-20261226-021500-ABCDEFG.rus", "to go,id\x9b,");
  std::filesystem::create_symlink(outside.File("marks"),
                                  dir.File("linked.sync-conflict-20261226-021500-ABCDEFG.str"));
  std::filesystem::create_symlink(outside.File("secret"), dir.File("link.rus"));
  ASSERT_EQ(mkfifo(dir.File("pipe.rus").c_str(), 0644), 0);
  const std::vector<Case> cases = {
      {"a copy that is a link to a file outside",
       {"merge", "--remove-copy", dir.File("verbs.rus"), dir.File("link.rus")},
       "cannot read " + dir.File("link.rus") + ": it is a symbolic link"},
      {"a copy whose marks file is a link",
       {"merge", "--remove-copy", dir.File("verbs.rus"),
        dir.File("linked.sync-conflict-20261226-021500-ABCDEFG.rus")},
       dir.File("linked.sync-conflict-20261226-021500-ABCDEFG.str") +
           " is a link to another file, not a marks file of the folder; nothing written"},
      {"a copy that is a FIFO",
       {"merge", dir.File("verbs.rus"), dir.File("pipe.rus")},
       "cannot read " + dir.File("pipe.rus") + ": it is a named pipe"},
      {"a copy that is not there",
       {"merge", dir.File("verbs.rus"), dir.File("none.rus")},
       "cannot read " + dir.File("none.rus")},
      {"a damaged copy",
       {"merge", dir.File("verbs.rus"), dir.File("damaged.rus")},
       "the list ends inside entry 1"},
      {"the list itself",
       {"merge", dir.File("verbs.rus"), dir.File("verbs.rus")},
       "is the list itself"},
      {"the list itself in another case",
       {"merge", "--remove-copy", dir.File("verbs.rus"), dir.File("VERBS.RUS")},
       dir.File("VERBS.RUS") + " is the list itself; nothing written"},

      {"past 200 pairs",
       {"merge", dir.File("verbs.rus"), dir.File("big.rus")},
       "it would hold 201 pairs"},
  };
  for (const Case& c : cases) {
    const Outcome run = Zellist(c.args);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    EXPECT_EQ(dir.Read("verbs.rus"), list) << c.what;
    EXPECT_FALSE(dir.Exists("verbs.str")) << c.what;
  }
  EXPECT_TRUE(dir.Exists("link.rus"));
  // A trainer that is adding to the list holds its lock.
  Files files(dir.path());
  const FileLock held = files.LockForWriting("verbs.rus");
  ASSERT_TRUE(held.Held());
  const Outcome busy = Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File(kCopy)});
  EXPECT_EQ(busy.status, 1);
  EXPECT_NE(busy.err.find("is in use by another program; nothing written"), std::string::npos)
      << busy.err;
  EXPECT_EQ(dir.Read("verbs.rus"), list);
  EXPECT_EQ(dir.Read(kCopy), copy);
  const Outcome usage = Zellist({"merge", dir.File("verbs.rus")});
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(Zellist({"import", "--remove-copy", "a", "b.rus"}).status, 2);
}

}  // namespace
}  // namespace zel::zellist
