// The new-list flow: the name's confirmation, the file created through a
// placeholder of the flow's own, a name already taken, and the 200-entry
// limit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::ListBytes;
using test::NumberedEntries;
using test::RunFlow;
using test::TrainerSession;
using test::TypeName;
using test::TypePair;

// Plays scripted keys through the new-list flow and checks both the screens it draws and the files
// it leaves. A test queues its keys on the session's presenter first, because RunFlow then
// consumes them without a pause. The result is expected to be false where the keys run out while
// the flow still waits, and an EntryPoint where the flow leaves by itself. ScreensAtWaits, set up
// before the run, keeps the screen of each wait for a key, so passing messages can be checked
// afterwards. Comparing the folder's whole list of names also catches stray files.
TEST(NewList, ConfirmsTheNameThenCreatesTheEmptyList) {
  TrainerSession s;
  TypeName(s.presenter, "verbs");
  EXPECT_FALSE(RunFlow(s, MakeNewList));
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(9, 19, 39), "The new file will be called   verbs.rus");
  EXPECT_EQ(screen.TextAt(12, 33, 13), "Is that O.K.?");
  EXPECT_EQ(screen.TextAt(24, 20, 38), " Press <Enter> for yes or <N> for no. ");
  EXPECT_EQ(screen.CellAt(24, 20).foreground, 0);
  EXPECT_EQ(screen.CellAt(24, 20).background, 3);
  EXPECT_EQ(screen.CellAt(7, 12).ch, 201);
  EXPECT_EQ(screen.CellAt(14, 68).ch, 188);
  EXPECT_FALSE(screen.CursorVisible());
  // The question is still open at this point, so asking it must not have made the file.
  EXPECT_FALSE(s.dir.Exists("verbs.rus"));

  s.presenter.Press(CharKey('x'));  // ignored
  s.presenter.Press(CharKey(kEnter));
  // A second session starts with a folder of its own and goes through the same name again, this
  // time with an answer.
  TrainerSession created;
  TypeName(created.presenter, "verbs");
  created.presenter.Press(CharKey('x'));
  created.presenter.Press(CharKey(kEnter));
  EXPECT_FALSE(RunFlow(created, MakeNewList));
  EXPECT_EQ(created.screen().Mode(), GraphicsMode);
  EXPECT_TRUE(created.dir.Exists("verbs.rus"));
  EXPECT_EQ(created.dir.Read("verbs.rus"), "");
  EXPECT_EQ(created.dir.Names(), std::vector<std::string>{"verbs.rus"});
}

TEST(NewList, NOrEscAtTheConfirmationCreatesNothing) {
  TrainerSession no;
  TypeName(no.presenter, "verbs");
  // N goes back to the name prompt, where the keys run out, so the result is false; Esc below
  // leaves for the menu instead.
  no.presenter.Press(CharKey('N'));
  EXPECT_FALSE(RunFlow(no, MakeNewList));
  EXPECT_EQ(no.screen().TextAt(10, 16, 36), "What do you want to name this file? ");
  EXPECT_TRUE(no.trainer.namePromptActive);

  TrainerSession esc;
  TypeName(esc.presenter, "verbs");
  esc.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow(esc, MakeNewList), EntryPoint::FileManagementMenu);
  for (TrainerSession* s : {&no, &esc}) EXPECT_TRUE(s->dir.Names().empty());
}

TEST(NewList, TakenNameWithEscKeepsTheListAndLeavesNoPlaceholder) {
  TrainerSession s;
  // The file is in capitals and the name is typed in small letters, so the clash must be found
  // whatever the case.
  s.dir.Write("VERBS.RUS", "go,id\x9b,");
  TypeName(s.presenter, "verbs");
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey('x'));  // ignored
  s.presenter.Press(CharKey(kEsc));
  test::ScreensAtWaits seen(s.presenter);
  EXPECT_EQ(RunFlow(s, MakeNewList), EntryPoint::NewListPrompt);
  EXPECT_EQ(seen.screens.back().TextAt(8, 27, 25), "That file already exists.");
  // The last two waits are those that took x and Esc. The message on both shows that x neither
  // left the screen nor changed the answer.
  EXPECT_EQ(seen.screens.at(seen.screens.size() - 2).TextAt(8, 27, 25), "That file already exists.");
  EXPECT_EQ(s.dir.Read("VERBS.RUS"), "go,id\x9b,");
  EXPECT_EQ(s.dir.Names(), std::vector<std::string>{"VERBS.RUS"});
}

TEST(NewList, ADanglingLinkIsANameNotTakenAndNothingIsWrittenThroughIt) {
  TrainerSession s;
  // The folder "gone" does not exist, so the link leads nowhere, and creating a file through it
  // would fail.
  const std::string pointed = s.dir.File("gone/verbs.rus");
  ASSERT_EQ(symlink(pointed.c_str(), s.dir.File("verbs.rus").c_str()), 0);
  TypeName(s.presenter, "verbs");
  s.presenter.Press(CharKey(kEnter));
  test::ScreensAtWaits seen(s.presenter);
  EXPECT_FALSE(RunFlow(s, MakeNewList));
  for (const Screen& screen : seen.screens) EXPECT_NE(screen.TextAt(8, 27, 25), "That file already exists.");
  EXPECT_EQ(s.screen().Mode(), GraphicsMode);
  // symlink_status looks at the name itself without following it, so a link still in place would
  // fail here.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(s.dir.File("verbs.rus"))));
  EXPECT_EQ(s.dir.Read("verbs.rus"), "");
  EXPECT_EQ(s.dir.Names(), std::vector<std::string>{"verbs.rus"});

  // A link to a list is a name taken, as the list's own name is.
  TrainerSession linked;
  linked.dir.Write("nouns.rus", "go,id\x9b,");
  // A relative target is looked up from the link's own folder, so this leads to the nouns.rus
  // written above.
  ASSERT_EQ(symlink("nouns.rus", linked.dir.File("verbs.rus").c_str()), 0);
  TypeName(linked.presenter, "verbs");
  linked.presenter.Press(CharKey(kEnter));
  linked.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow(linked, MakeNewList), EntryPoint::NewListPrompt);
  EXPECT_EQ(linked.dir.Read("nouns.rus"), "go,id\x9b,");
}

TEST(NewList, TakenNameWithEEmptiesTheListForTheEntryScreen) {
  TrainerSession s;
  s.dir.Write("verbs.rus", "go,id\x9b,");
  // The old list's stress marks go with it.
  s.dir.Write("verbs.str", "zelvora stress marks 1\ngo\tидти́\n");
  TypeName(s.presenter, "verbs");
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey('e'));
  // E leads to the entry screen, where the keys run out; the list must already be empty by then,
  // before any pair is typed.
  EXPECT_FALSE(RunFlow(s, MakeNewList));
  EXPECT_EQ(s.screen().TextAt(2, 20, 38), "This file will be called:    verbs.rus");
  EXPECT_EQ(s.dir.Read("verbs.rus"), "");
  // A single name left means that verbs.str has been removed as well.
  EXPECT_EQ(s.dir.Names(), std::vector<std::string>{"verbs.rus"});
}

// Files of the user's own under names the flow once used, or links to
// files elsewhere, are neither emptied nor taken for the new list.
TEST(NewList, NeverTakesOrEmptiesAFileItDidNotMake) {
  TrainerSession s;
  test::TempDir outside;
  outside.Write("mine", "keep,me,");
  // The four names differ only in case, so the test needs a file system that tells them apart.
  s.dir.Write("dummy", "my,own,");
  s.dir.Write("DUMMY", "mine,too,");
  ASSERT_EQ(symlink(outside.File("mine").c_str(), s.dir.File("Dummy").c_str()), 0);
  // A hard link is the same file as "mine", so emptying it in place would empty "mine", with no
  // link to be noticed from the name.
  ASSERT_EQ(link(outside.File("mine").c_str(), s.dir.File("dUmmy").c_str()), 0);
  for (const char* name : {"nouns", "verbs"}) {
    TypeName(s.presenter, name);
    s.presenter.Press(CharKey(kEnter));
    TypePair(s.presenter, "cat", "kot");
    s.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(RunFlow(s, MakeNewList), EntryPoint::FileManagementMenu);
    // Both passes share one session, so its files are closed before the next list is begun.
    s.files.CloseAll();
  }
  EXPECT_EQ(s.dir.Read("dummy"), "my,own,");
  EXPECT_EQ(s.dir.Read("DUMMY"), "mine,too,");
  EXPECT_EQ(outside.Read("mine"), "keep,me,");
  // The names are expected in byte order, capitals before small letters.
  EXPECT_EQ(s.dir.Names(), (std::vector<std::string>{"DUMMY", "Dummy", "dUmmy", "dummy",
                                                     "nouns.rus", "verbs.rus"}));
  // The typed k and t are stored as the bytes 91 and 98, while the o stays as it is.
  EXPECT_EQ(s.dir.Read("verbs.rus"), "cat,\x91o\x98,");
}

// E empties the list under the name, never a file that a link there leads
// to: the name gets a new list of its own.
TEST(NewList, TakenNameWithENeverEmptiesAFileElsewhere) {
  test::TempDir outside;
  outside.Write("soft", "go,id\x9b,");
  outside.Write("hard", "go,id\x9b,");
  // Writing through a soft link reaches its target, and a hard link shares the target's contents.
  // Emptying in place would therefore damage the outside file in both cases; the name has to be
  // given a new file.
  for (const char* kind : {"soft", "hard"}) {
    SCOPED_TRACE(kind);
    TrainerSession s;
    const std::string target = outside.File(kind);
    const std::string list = s.dir.File("verbs.rus");
    ASSERT_EQ(std::string(kind) == "soft" ? symlink(target.c_str(), list.c_str())
                                          : link(target.c_str(), list.c_str()),
              0);
    TypeName(s.presenter, "verbs");
    s.presenter.Press(CharKey(kEnter));
    // The capital works like the small e of the earlier test.
    s.presenter.Press(CharKey('E'));
    TypePair(s.presenter, "cat", "kot");
    s.presenter.Press(CharKey(kEsc));
    EXPECT_EQ(RunFlow(s, MakeNewList), EntryPoint::FileManagementMenu);
    // This is the check that matters for the hard link, since the symlink check below cannot fail
    // for it.
    EXPECT_EQ(outside.Read(kind), "go,id\x9b,");
    EXPECT_EQ(s.dir.Read("verbs.rus"), "cat,\x91o\x98,");
    EXPECT_FALSE(std::filesystem::is_symlink(list));
    EXPECT_EQ(s.dir.Names(), std::vector<std::string>{"verbs.rus"});
  }
}

TEST(NewList, TheTwoHundredFirstEntryIsRefused) {
  TrainerSession s;
  TypeName(s.presenter, "big");
  s.presenter.Press(CharKey(kEnter));
  const std::vector<WordEntry> entries = NumberedEntries(kMaxListEntries);
  // These pairs fill the list exactly to its limit, so the next wait is already the refusal and
  // not an entry screen.
  for (const WordEntry& e : entries) TypePair(s.presenter, e.english, e.russian);
  s.presenter.Press(CharKey('a'));  // ignored: no entry screen
  s.presenter.Press(CharKey(kEsc));
  test::ScreensAtWaits seen(s.presenter);
  EXPECT_EQ(RunFlow(s, MakeNewList), EntryPoint::FileManagementMenu);
  // The last wait is the one that Esc answered, so this is the refusal as the user leaves it.
  const Screen& full = seen.screens.back();
  EXPECT_EQ(full.Mode(), TextMode);
  EXPECT_EQ(full.TextAt(8, 21, 40), "This list is full: it holds 200 entries.");
  EXPECT_EQ(full.TextAt(12, 28, 24), "Press <Esc> to continue.");
  // Being refused costs nothing already typed: all 200 entries are in the file, in order.
  EXPECT_EQ(s.dir.Read("big.rus"), ListBytes(entries));
}

}  // namespace
}  // namespace zel

namespace zel {
namespace {

// Through the whole trainer: Esc at "That file already exists." comes back
// to a fresh name prompt, and a new name then makes its list.
TEST(NewList, TakenNameEscComesBackToTheNamePromptInTheTrainer) {
  test::TrainerSession s;
  s.AddTemplate();
  s.dir.Write("verbs.rus", "go,id\x9b,");
  s.presenter.Press(CharKey(kEnter));  // title
  s.presenter.Type("21");              // main menu, file-management menu
  TypeName(s.presenter, "verbs");
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey(kEsc));  // at "That file already exists."
  TypeName(s.presenter, "nouns");
  s.presenter.Press(CharKey(kEnter));
  TypePair(s.presenter, "cat", "kot");
  s.presenter.Press(CharKey(kEsc));
  test::ScreensAtWaits seen(s.presenter);
  EXPECT_EQ(s.RunTrainer().end, test::SessionEnd::ScriptEnded);
  // Screens count from 0, one for each key: the title is 0, the menus 1 and 2, the five letters of
  // the name and its Enter 3 to 8, and the confirmation 9. The message is therefore at 10, and the
  // prompt that follows its Esc at 11.
  EXPECT_EQ(seen.screens.at(10).TextAt(8, 27, 25), "That file already exists.");
  EXPECT_EQ(seen.screens.at(11).TextAt(10, 16, 36), "What do you want to name this file? ");
  // Esc on the entry screen ended the new list, and the keys ran out at the file-management menu.
  EXPECT_EQ(s.screen().TextAt(9, 30, 25), "<1> make a new word list?");
  EXPECT_EQ(s.dir.Read("verbs.rus"), "go,id\x9b,");
  EXPECT_EQ(s.dir.Read("nouns.rus"), "cat,\x91o\x98,");
}

}  // namespace
}  // namespace zel
