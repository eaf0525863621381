// Loading a list behind the "loading..." panel: what loads, the damaged
// lists, keys pressed during the load, and how names find their files.
#include <gtest/gtest.h>

#include "tests/wordlists/list_flows.h"
#include "trainer/wordlists/load_word_list.h"

namespace zel {
namespace {

using test::Bytes;
using test::RunFlow;
using test::TrainerSession;

const std::string kStol = Bytes({0x63, 0x98, 0x6F, 0x93});
// Has to stay below kStol, which it uses: globals of one source file are initialised from top to
// bottom.
const std::string kWorkedExample = "table," + kStol + ",sugar,caxap,";

// A line end, \r\n, closes a field as a comma does, both at the end of the file and before entries
// appended later. An empty file is a valid list with no entries, and its panel shows no count.
TEST(LoadWordList, LoadsEachArrangementWithItsCount) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<WordEntry> entries;
    std::string count;  // as the panel shows it from column 42
  } cases[] = {
      {"worked example", kWorkedExample, {{"table", kStol}, {"sugar", "caxap"}}, " 2 "},
      {"converter's line", "table," + kStol + ",sugar,caxap\r\n",
       {{"table", kStol}, {"sugar", "caxap"}}, " 2 "},
      {"appended after the line end", "table," + kStol + ",sugar,caxap\r\nsalt,coa\x96,",
       {{"table", kStol}, {"sugar", "caxap"}, {"salt", "coa\x96"}}, " 3 "},
      {"blanks around the words dropped", " to be ,6\x9c\x98\x9c,", {{"to be", "6\x9c\x98\x9c"}}, " 1 "},
      {"empty file", "", {}, "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrainerSession s;
    s.dir.Write("list.rus", c.bytes);
    s.trainer.namePromptActive = true;
    // Called without RunFlow: a load that left for a menu would throw a Transfer and fail the test
    // here.
    const WordList list = LoadWordList(s.trainer, "list");
    EXPECT_EQ(list.entries, c.entries);
    EXPECT_EQ(s.trainer.fileName, "list.rus");
    EXPECT_FALSE(s.trainer.namePromptActive);
    EXPECT_EQ(s.screen().TextAt(10, 31, 10), "loading...");
    EXPECT_EQ(s.screen().TextAt(10, 42, 3), c.count);
    EXPECT_EQ(s.screen().CellAt(10, 31).background, 1);
    EXPECT_FALSE(s.screen().CursorVisible());
  }
}

TEST(LoadWordList, TheCountStaysInsideThePanelWhateverItsLength) {
  struct Case {
    int count;
    int column;
    const char* text;
  } const cases[] = {
      {999999, 42, " 999999 "}, {1234567, 42, " 1234567"}, {12345678, 41, " 12345678"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Screen s;
    s.SetColors(15, 3);
    DrawTextPanel(s, 9, 11, 28, 50);
    s.PrintAt(10, 31, "loading...");
    const Cell border = s.CellAt(10, 50);
    ShowLoadingCount(s, c.count);
    EXPECT_EQ(s.TextAt(10, c.column, static_cast<int>(std::string(c.text).size())), c.text);
    EXPECT_EQ(s.CellAt(10, 50), border);
    EXPECT_EQ(s.TextAt(10, 31, 10), "loading...");
  }
}

TEST(LoadWordList, DamagedListShowsItsMessageAndStaysAsItWas) {
  // Each case leaves a third field without a partner: c in the first, the empty one opened by the
  // comma before \r\n in the second. In the third a bare \n does not end a field; if it did, a,b
  // and c,d would be two whole entries.
  const std::string cases[] = {"a,b,c,", "a,b,\r\n", "a,b\nc,d,"};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    TrainerSession s;
    s.dir.Write("list.rus", bytes);
    s.presenter.Type("x");
    s.presenter.Press(CharKey(kEsc));
    const auto to = RunFlow([&] { LoadWordList(s.trainer, "list"); });
    EXPECT_EQ(to, EntryPoint::FileManagementMenu);
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
    EXPECT_EQ(s.screen().TextAt(8, 13, 56),
              "This file is damaged: it ends in the middle of an entry.");
    EXPECT_EQ(s.screen().CellAt(8, 13).background, 1);
    EXPECT_EQ(s.screen().TextAt(12, 28, 24), "Press <Esc> to continue.");
    EXPECT_EQ(s.dir.Read("list.rus"), bytes);
  }
}

// The Enter stands for a key meant for a later screen; the one key left at the end shows that the
// load did not swallow it.
TEST(LoadWordList, EscDuringLoadingAbandonsAfterTheEntryBeingRead) {
  TrainerSession s;
  s.dir.Write("list.rus", test::ListBytes(test::NumberedEntries(5)));
  s.presenter.PressDuringWork(CharKey('x'));
  s.presenter.PressDuringWork(CharKey(kEsc));
  s.presenter.Press(CharKey(kEnter));  // must not be taken by the load
  const auto to = RunFlow([&] { LoadWordList(s.trainer, "list"); });
  EXPECT_EQ(to, EntryPoint::FileManagementMenu);
  // The x was taken with the first entry, the Esc with the second.
  EXPECT_EQ(s.screen().TextAt(10, 42, 3), " 1 ");
  EXPECT_EQ(s.presenter.KeysLeft(), 1u);
}

// With no comma or line end there is no entry boundary at which to look for keys, so the load has
// to look inside the field. Otherwise it would reach the end and show the damage message in place
// of the panel.
TEST(LoadWordList, EscInsideAHugeFieldAbandonsTheLoad) {
  // Four megabytes of zeros, as a sparse file reads: one empty field to the
  // end of the file, which would be a damaged list once read through.
  TrainerSession s;
  s.dir.Write("list.rus", std::string(4 << 20, '\0'));
  s.presenter.PressDuringWork(CharKey(kEsc));
  const auto to = RunFlow([&] { LoadWordList(s.trainer, "list"); });
  EXPECT_EQ(to, EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.presenter.KeysLeft(), 0u);
  EXPECT_EQ(s.screen().TextAt(10, 31, 10), "loading...");
}

// F1 shows the directory at a name prompt but has no effect here: it is dropped like the x, and
// all five entries load.
TEST(LoadWordList, OtherKeysDuringLoadingAreTakenAndDropped) {
  TrainerSession s;
  s.dir.Write("list.rus", test::ListBytes(test::NumberedEntries(5)));
  s.presenter.PressDuringWork(CharKey('x'));
  s.presenter.PressDuringWork(ExtendedKey(kScanF1));
  const WordList list = LoadWordList(s.trainer, "list");
  EXPECT_EQ(list.Count(), 5);
  EXPECT_EQ(s.presenter.KeysLeft(), 0u);
  EXPECT_EQ(s.screen().TextAt(10, 42, 3), " 5 ");
}

TEST(LoadWordList, MissingListIsNoFileWithThatNumber) {
  TrainerSession s;
  s.dir.Write("verbs.rus", "");
  s.presenter.Press(CharKey(kEsc));
  const auto to = RunFlow([&] { LoadWordList(s.trainer, "nouns"); });
  EXPECT_EQ(to, EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.screen().TextAt(9, 24, 34), "There is no file with that number.");
}

TEST(LoadWordList, NameMatchesAListWhoseCaseDiffers) {
  TrainerSession s;
  s.dir.Write("VERBS.RUS", "go,id\x9b,");
  const WordList list = LoadWordList(s.trainer, "verbs");
  EXPECT_EQ(list.entries, (std::vector<WordEntry>{{"go", "id\x9b"}}));
  // The name kept is the typed one with its extension, not the spelling found on the disk.
  EXPECT_EQ(s.trainer.fileName, "verbs.rus");
}

}  // namespace
}  // namespace zel
