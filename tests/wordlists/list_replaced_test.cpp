// A list that a sync engine replaces while a flow works on it: Syncthing
// writes another device's version to a temporary file and renames it over
// the list, taking no lock. The flow never overwrites that version: the
// edit flow keeps its own beside it as a conflict copy, and the new-list
// flow does not erase a list other than the one the learner chose.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::RunFlow;
using test::TrainerSession;
using test::TypeName;

const std::string kAnimals = "cat,\x91o\x98,dog,\x95\x9f\x8e,";
// What device A's trainer made of the list meanwhile: moth added.
const std::string kWithMoth = kAnimals + "moth,mo\x8c\x9c,";

// Syncthing's way of bringing a file: a temporary file renamed over it.
void SyncBrings(const test::TempDir& dir, const std::string& bytes) {
  dir.Write(".syncthing.animals.rus.tmp", bytes);
  std::filesystem::rename(dir.File(".syncthing.animals.rus.tmp"), dir.File("animals.rus"));
}

std::vector<std::string> CopiesIn(const test::TempDir& dir) {
  std::vector<std::string> copies;
  for (const std::string& name : dir.Names()) {
    if (name.starts_with("animals.trainer-conflict-")) copies.push_back(name);
  }
  return copies;
}

TEST(ListReplaced, TheEditFlowKeepsItsVersionBesideTheListASyncEngineBrought) {
  // The moment of the rename: while the learner walks the list (after K on
  // the first pair, as the auditor saw it), and in the last moment, right
  // before the edited list is renamed into place.
  for (const bool atTheRename : {false, true}) {
    SCOPED_TRACE(atTheRename ? "right before the rename" : "during the walk");
    TrainerSession s;
    s.dir.Write("animals.rus", kAnimals);
    TypeName(s.presenter, "animals");
    s.presenter.Type("kd");  // keep cat, delete dog: the walk ends
    bool brought = false;
    if (atTheRename) {
      s.files.SetFaultHook([&](HostOperation operation) {
        if (operation == HostOperation::Rename && !brought) {
          brought = true;
          SyncBrings(s.dir, kWithMoth);
        }
        return 0;
      });
    } else {
      s.presenter.OnWait([&](const Screen& screen) {
        if (!brought && screen.TextAt(8, 31, 3) == "dog") {
          brought = true;
          SyncBrings(s.dir, kWithMoth);
        }
      });
    }
    s.presenter.Press(CharKey('x'));  // ignored
    s.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(RunFlow(s, EditList), EntryPoint::FileManagementMenu);
    EXPECT_TRUE(brought);
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
    EXPECT_EQ(s.dir.Read("animals.rus"), kWithMoth);
    const std::vector<std::string> copies = CopiesIn(s.dir);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(s.dir.Read(copies[0]), "cat,\x91o\x98,");
    // Nothing else is left: no temporary file, no marks file.
    EXPECT_EQ(s.dir.Names(), (std::vector<std::string>{"animals.rus", copies[0]}));
    const Screen& screen = s.screen();
    EXPECT_EQ(screen.Mode(), TextMode);
    EXPECT_EQ(screen.TextAt(8, 12, 56), "Another program changed animals.rus while you edited it.");
    EXPECT_EQ(screen.TextAt(9, 17, 47), "Your version is kept beside it as animal~1.rus.");
    EXPECT_EQ(screen.TextAt(10, 23, 34), "zellist merge joins the two lists.");
    EXPECT_EQ(screen.TextAt(12, 28, 24), "Press <Esc> to continue.");
    EXPECT_EQ(screen.CellAt(8, 12).background, 1);
  }
}

TEST(ListReplaced, TheEditLeavesMarksASyncEngineBroughtAfterIt) {
  // After the edited list is in place, the trainer drops the marks of the
  // pairs it deleted; marks another device's sync brought in that moment
  // are not its to drop.
  TrainerSession s;
  s.dir.Write("animals.rus", kAnimals);
  s.dir.Write("animals.str", "zelvora stress marks 1\ndog\tпёс\n");
  const std::string theirs = "zelvora stress marks 1\ndog\tпёс\nmoth\tмоты́\n";
  TypeName(s.presenter, "animals");
  s.presenter.Type("kd");  // dog is deleted
  int renames = 0;
  Files::SetProcessFaultHook([&](HostOperation operation) {
    if (operation == HostOperation::Rename && ++renames == 2) {
      s.dir.Write(".syncthing.animals.str.tmp", theirs);
      std::filesystem::rename(s.dir.File(".syncthing.animals.str.tmp"), s.dir.File("animals.str"));
    }
    return 0;
  });
  EXPECT_FALSE(RunFlow(s, EditList));  // at the closing screen
  Files::SetProcessFaultHook({});
  EXPECT_EQ(renames, 2);
  EXPECT_EQ(s.dir.Read("animals.rus"), "cat,\x91o\x98,");
  EXPECT_EQ(s.dir.Read("animals.str"), theirs);
}

TEST(ListReplaced, TheCopyOpensByTheShortNameTheMessageGives) {
  TrainerSession s;
  s.dir.Write("animals.rus", kAnimals);
  s.dir.Write("animals.trainer-conflict-20270104-164000.rus", "cat,\x91o\x98,");
  TypeName(s.presenter, "animal~1");
  s.presenter.Type("f");
  EXPECT_FALSE(RunFlow(s, EditList));  // at the closing screen's wait
  EXPECT_EQ(s.screen().TextAt(9, 15, 52), "An edited file called animal~1.rus is being created.");
  EXPECT_EQ(s.dir.Read("animals.trainer-conflict-20270104-164000.rus"), "cat,\x91o\x98,");
  EXPECT_EQ(s.dir.Read("animals.rus"), kAnimals);
}

TEST(ListReplaced, ANewListOverAnOldNameErasesOnlyTheListTheLearnerChose) {
  TrainerSession s;
  s.dir.Write("animals.rus", kAnimals);
  TypeName(s.presenter, "animals");
  s.presenter.Press(CharKey(kEnter));  // the name is O.K.
  // While "That file already exists." waits for E, the sync brings moth.
  s.presenter.OnWait([&](const Screen& screen) {
    if (screen.TextAt(8, 27, 25) == "That file already exists." &&
        s.dir.Read("animals.rus") == kAnimals)
      SyncBrings(s.dir, kWithMoth);
  });
  s.presenter.Press(CharKey('e'));
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow(s, MakeNewList), EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.screen().TextAt(8, 15, 50), "The file animals.rus is in use by another program.");
  EXPECT_EQ(s.dir.Read("animals.rus"), kWithMoth);
  EXPECT_EQ(s.dir.Names(), std::vector<std::string>{"animals.rus"});
}

}  // namespace
}  // namespace zel
