// Two programs on one list: while one writes a list (adding, editing,
// making it anew), another that wants to write it is told the list is in
// use and changes nothing; the lock goes with the flow.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::RunFlow;
using test::ScreensAtWaits;
using test::TrainerSession;
using test::TypeName;
using test::TypePair;

const std::string kList = "go,id\x9b,eat,ec\x98\x9c,";

// The keys that bring each writing flow to the point of writing "verbs".
struct WritingFlow {
  const char* name;
  void (&flow)(Trainer&);
  std::string keys;
} const kFlows[] = {
    {"add", AddToList, "verbs\r"},
    {"edit", EditList, "verbs\r"},
    {"new list, E on the taken name", MakeNewList, "verbs\r\re"},
};

TEST(ListInUse, ASecondProgramIsToldAndChangesNothing) {
  for (const WritingFlow& f : kFlows) {
    SCOPED_TRACE(f.name);
    TrainerSession s;
    s.dir.Write("verbs.rus", kList);
    Files otherProgram(s.dir.path());
    const FileLock held = otherProgram.LockForWriting("verbs.rus");
    ASSERT_TRUE(held.Held());
    s.presenter.Type(f.keys);
    s.presenter.Press(CharKey('x'));  // ignored
    s.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(RunFlow(s, f.flow), EntryPoint::FileManagementMenu);
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
    const Screen& screen = s.screen();
    EXPECT_EQ(screen.Mode(), TextMode);
    EXPECT_EQ(screen.TextAt(8, 16, 48), "The file verbs.rus is in use by another program.");
    EXPECT_EQ(screen.TextAt(9, 28, 24), "It has not been changed.");
    EXPECT_EQ(screen.CellAt(8, 16).background, 1);
    EXPECT_EQ(s.dir.Read("verbs.rus"), kList);
  }
}

TEST(ListInUse, TheLockIsHeldWhileTheFlowWritesAndGivenUpWhenItLeaves) {
  for (const WritingFlow& f : kFlows) {
    SCOPED_TRACE(f.name);
    TrainerSession s;
    s.dir.Write("verbs.rus", kList);
    Files otherProgram(s.dir.path());
    s.presenter.Type(f.keys);
    // At the flow's first wait for a key after the name, the list is held.
    bool heldWhileWriting = false;
    s.presenter.OnWait([&](const Screen&) {
      if (s.presenter.KeysLeft() == 0 && !heldWhileWriting) {
        heldWhileWriting = !otherProgram.LockForWriting("verbs.rus").Held();
        s.presenter.Press(CharKey(kEsc));
      }
    });
    EXPECT_EQ(RunFlow(s, f.flow), EntryPoint::FileManagementMenu);
    EXPECT_TRUE(heldWhileWriting);
    EXPECT_TRUE(otherProgram.LockForWriting("verbs.rus").Held());
  }
}

TEST(ListInUse, AListReplacedByAProgramThatTakesNoLockIsNotWrittenBlindly) {
  // Another program (taking no lock) replaces or removes the list while
  // pairs are added: the next pair is not claimed saved in the lost file.
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "removed" : "replaced");
    TrainerSession s;
    s.dir.Write("verbs.rus", kList);
    s.presenter.Type("verbs\r");
    TypePair(s.presenter, "dog", "pes");
    TypeName(s.presenter, "cat");
    TypeName(s.presenter, "kot");
    const size_t atSecondConfirmation = 2;  // Enter and Esc still to come
    s.presenter.OnWait([&](const Screen&) {
      if (s.presenter.KeysLeft() != atSecondConfirmation) return;
      if (removed) {
        std::filesystem::remove(s.dir.path() + "/verbs.rus");
      } else {
        s.dir.Write("other.tmp",
                    "sun,co\x93\x9c"
                    "e,");
        std::filesystem::rename(s.dir.path() + "/other.tmp", s.dir.path() + "/verbs.rus");
      }
    });
    s.presenter.Press(CharKey(kEnter));
    s.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(RunFlow(s, AddToList), EntryPoint::FileManagementMenu);
    EXPECT_EQ(s.screen().TextAt(8, 16, 48), "The file verbs.rus is in use by another program.");
    if (removed) {
      EXPECT_FALSE(s.dir.Exists("verbs.rus"));
    } else {
      EXPECT_EQ(s.dir.Read("verbs.rus"),
                "sun,co\x93\x9c"
                "e,");
    }
  }
}

TEST(ListInUse, ALockFollowsTheNameToTheFileThatNowHasIt) {
  // A list replaced by a rename while another program held the old file:
  // the name reaches a new file, which is free.
  TrainerSession s;
  s.dir.Write("verbs.rus", kList);
  Files first(s.dir.path());
  const FileLock old = first.LockForWriting("verbs.rus");
  s.dir.Write("new.tmp", "go,id\x9b,");
  std::filesystem::rename(s.dir.path() + "/new.tmp", s.dir.path() + "/verbs.rus");
  Files second(s.dir.path());
  EXPECT_TRUE(second.LockForWriting("verbs.rus").Held());
}

TEST(ListInUse, AMissingListIsNoFileWithThatNumber) {
  TrainerSession s;
  TypeName(s.presenter, "nouns");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow(s, EditList), EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.screen().TextAt(9, 24, 34), "There is no file with that number.");
}

}  // namespace
}  // namespace zel
