// zellist's writers of lists against a sync engine that renames another
// device's version over a list while a command works on it: `import
// --force`, `import --split --force`, a new list's name taken meanwhile and
// `merge` never replace that version. The command's own list goes beside
// it as a conflict copy of zellist's own, its marks with it, and the
// command says so and fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/files/files.h"
#include "tests/support/session.h"
#include "tests/zellist/run_zellist.h"

namespace zel::zellist {
namespace {

using test::TempDir;

// Runs `bring` at the `at`-th rename that any file layer of the process is
// about to make (the moment right before a list is put in place).
class SyncAtRename {
 public:
  SyncAtRename(int at, std::function<void()> bring) {
    Files::SetProcessFaultHook([this, at, bring](HostOperation operation) {
      if (operation == HostOperation::Rename && ++renames_ == at) bring();
      return 0;
    });
  }
  ~SyncAtRename() { Files::SetProcessFaultHook({}); }

 private:
  int renames_ = 0;
};

// Syncthing's way of bringing a file: a temporary file renamed over it.
void SyncBrings(const TempDir& dir, const std::string& name, const std::string& bytes) {
  dir.Write(".syncthing.tmp", bytes);
  std::filesystem::rename(dir.File(".syncthing.tmp"), dir.File(name));
}

// The conflict copies of zellist's own of the list `base` in `dir`.
std::vector<std::string> CopiesOf(const TempDir& dir, const std::string& base) {
  std::vector<std::string> copies;
  for (const std::string& name : dir.Names()) {
    if (name.starts_with(base + ".zellist-conflict-")) copies.push_back(name);
  }
  return copies;
}

const std::string kTheirs = "moth,mo\x8c\x9c,";

TEST(ReplacedLists, AnImportKeepsItsListBesideTheVersionASyncBrought) {
  for (const bool force : {true, false}) {
    SCOPED_TRACE(force ? "import --force over a list" : "a new list's name taken meanwhile");
    TempDir dir;
    if (force) dir.Write("verbs.rus", "old,o,");
    std::vector<std::string> args = {"import"};
    if (force) args.push_back("--force");
    args.insert(args.end(), {"-", dir.File("verbs.rus")});
    Outcome run;
    {
      // The marks file is renamed after the list, so the first rename is
      // the list's.
      SyncAtRename sync(1, [&] { SyncBrings(dir, "verbs.rus", kTheirs); });
      run = Zellist(args, "castle\tза́мок\n");
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.Read("verbs.rus"), kTheirs);
    const std::vector<std::string> copies = CopiesOf(dir, "verbs");
    ASSERT_EQ(copies.size(), 2u) << run.err;  // the list and its marks
    const std::string copy = copies[0].ends_with(".rus") ? copies[0] : copies[1];
    const std::string copyMarks = copy.substr(0, copy.size() - 4) + ".str";
    EXPECT_EQ(dir.Read(copy),
              "castle,\x8c"
              "a\x94o\x91,");
    EXPECT_EQ(dir.Read(copyMarks), "zelvora stress marks 1\ncastle\tза́мок\n");
    EXPECT_FALSE(dir.Exists("verbs.str"));
    EXPECT_NE(run.err.find(dir.File("verbs.rus") + " changed on the disk meanwhile"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the new list is kept as " + dir.File(copy)), std::string::npos);
    EXPECT_NE(run.out.find("into " + dir.File(copy)), std::string::npos) << run.out;
    // The copy is one zellist merge knows.
    const Outcome merged =
        Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File(copy)});
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"verbs.rus", "verbs.str"}));
  }
}

TEST(ReplacedLists, ASplitReplacesTheListsThatDidNotChange) {
  TempDir dir;
  dir.Write("verbs1.rus", "old,o,");
  dir.Write("verbs2.rus", "old,o,");
  std::string pairs;
  for (int i = 0; i < 250; ++i) pairs += "word" + std::to_string(i) + "\tслово\n";
  Outcome run;
  {
    SyncAtRename sync(1, [&] { SyncBrings(dir, "verbs2.rus", kTheirs); });
    run = Zellist({"import", "--split", "--force", "-", dir.File("verbs.rus")}, pairs);
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(dir.Read("verbs1.rus").starts_with("word0,"));
  EXPECT_EQ(dir.Read("verbs2.rus"), kTheirs);
  const std::vector<std::string> copies = CopiesOf(dir, "verbs2");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(dir.Read(copies[0]).starts_with("word200,"));
  EXPECT_NE(run.out.find(dir.File(copies[0]) + ": 50 pairs (201 to 250)"), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find(dir.File("verbs2.rus") + " changed on the disk meanwhile"),
            std::string::npos)
      << run.err;
}

TEST(ReplacedLists, AMergeKeepsTheMergedListAndTheCopyBesideTheNewVersion) {
  TempDir dir;
  dir.Write("verbs.rus", "go,id\x9b,");
  const std::string copy = "verbs.sync-conflict-20261226-021500-ABCDEFG.rus";
  dir.Write(copy,
            "go,id\x9b,see,vi\x8e"
            "e\x9c,");
  Outcome run;
  {
    SyncAtRename sync(1, [&] { SyncBrings(dir, "verbs.rus", kTheirs); });
    run = Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File(copy)});
  }
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.Read("verbs.rus"), kTheirs);
  EXPECT_EQ(dir.Read(copy),
            "go,id\x9b,see,vi\x8e"
            "e\x9c,");  // not removed
  const std::vector<std::string> kept = CopiesOf(dir, "verbs");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(dir.Read(kept[0]),
            "go,id\x9b,see,vi\x8e"
            "e\x9c,");
  EXPECT_EQ(run.err.find("removed"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("changed on the disk meanwhile"), std::string::npos) << run.err;
}

TEST(ReplacedLists, MergeRemovesOnlyTheCopyItRead) {
  // `mv new.rus copy.rus` while the copy is merged: before the list is
  // written, after it, and when the list needs nothing from the copy (then
  // the removal is the only step).
  const std::string copy = "verbs.sync-conflict-20261226-021500-ABCDEFG.rus";
  const std::string newer =
      "go,id\x9b,see,vi\x8e"
      "e\x9c,fly,l,";
  struct Case {
    const char* what;
    std::string copyRead;
    std::function<bool(const TempDir&)> now;  // the moment of the rename
    std::string list;                         // after the merge
  };
  const std::string read =
      "go,id\x9b,see,vi\x8e"
      "e\x9c,";
  const Case cases[] = {
      {"before the list is written", read, [](const TempDir&) { return true; }, read},
      {"after the list is written", read,
       [&](const TempDir& d) { return d.Read("verbs.rus") == read; }, read},
      {"with nothing to add", "go,id\x9b,", [](const TempDir&) { return true; }, "go,id\x9b,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("verbs.rus", "go,id\x9b,");
    dir.Write(copy, c.copyRead);
    bool brought = false;
    Outcome run;
    {
      Files::SetProcessFaultHook([&](HostOperation operation) {
        if (operation == HostOperation::Rename && !brought && c.now(dir)) {
          brought = true;
          SyncBrings(dir, copy, newer);
        }
        return 0;
      });
      run = Zellist({"merge", "--remove-copy", dir.File("verbs.rus"), dir.File(copy)});
      Files::SetProcessFaultHook({});
    }
    EXPECT_TRUE(brought);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(dir.Read("verbs.rus"), c.list);
    EXPECT_EQ(dir.Read(copy), newer);  // the pair it brought is not lost
    EXPECT_EQ(run.out.find("removed"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find(dir.File(copy) + " changed while it was merged"), std::string::npos)
        << run.err;
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"verbs.rus", copy}));
  }
}

}  // namespace
}  // namespace zel::zellist
