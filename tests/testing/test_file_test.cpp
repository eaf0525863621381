// Choosing and loading the test file: the prompt's keys, the limits of 4 and
// 200 entries, keys during loading, and the failures inside a visit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/testing/testing_session.h"
#include "trainer/testing/test_file.h"

namespace zel {
namespace {

using test::Entries;
using test::ListBytes;
using test::Row;
using test::TestingSession;

// Drives ChooseTestFile with scripted keys and checks what it returns, what it draws and what it
// leaves in the testing state. Each test writes its list files and queues its keys first, then
// calls Choose, which turns the ways out into a Chosen: a returned choice, a transfer to another
// entry point, or neither when the script ran out. KeepScreens copies the screen before each key
// is taken, so screens[n] shows the effect of the first n keys typed at the prompt. Keys queued
// with PressDuringWork are instead met while the file is being read.
struct Chosen {
  std::optional<FileChoice> choice;  // none when the script ended or control went elsewhere
  std::optional<EntryPoint> transferredTo;
};

// ChooseTestFile is called without the session's Run, so both exceptions have to be caught here.
// ScriptEnded is swallowed on purpose: a test may stop at a wait just to look at the screen.
Chosen Choose(TestingSession& s) {
  Chosen chosen;
  try {
    chosen.choice = ChooseTestFile(s.trainer);
  } catch (const Transfer& transfer) {
    chosen.transferredTo = transfer.to;
  } catch (const ScriptEnded&) {
  }
  return chosen;
}

// Only queues the keys, so it must come before Choose. A name of n letters costs n + 1 keys, which
// the screen indexes below rely on.
void TypeName(TestingSession& s, std::string_view name) {
  s.presenter.Type(name);
  s.presenter.Press(CharKey(kEnter));
}

TEST(TestFilePrompt, ShowsPromptWithCursorAtTheName) {
  TestingSession s;
  s.KeepScreens();
  // With no key queued, this stops at the first wait, leaving one screen.
  Choose(s);
  ASSERT_EQ(s.screens.size(), 1u);
  const Screen& screen = s.screens[0];
  EXPECT_EQ(Row(screen, 3), std::string(22, ' ') + "Choose the file to be tested.");
  EXPECT_EQ(Row(screen, 4), std::string(20, ' ') + "Don't enter the  .rus  extension.");
  EXPECT_EQ(Row(screen, 24), std::string(22, ' ') + "Press <F1> to see the directory.");
  EXPECT_EQ(screen.TextAt(10, 22, 27), "Enter file name or number: ");
  EXPECT_EQ(screen.CellAt(10, 22).background, 1);
  EXPECT_EQ(screen.CellAt(24, 23).foreground, 0);
  EXPECT_EQ(screen.CursorRow(), 10);
  // The text takes columns 22 to 48, and the name begins at column 51 after a gap.
  EXPECT_EQ(screen.CursorColumn(), 51);
  EXPECT_TRUE(screen.CursorVisible());
}

struct SizeCase {
  const char* name;
  int entries;
  std::optional<FileChoice> choice;
  const char* message;  // the refusal's, or empty
  // Looked at only for a refusal, so the cases that load leave both at 0.
  int panelLeft, messageColumn;
  // Entries left in the state afterwards. A refused list is not removed, so a file of three leaves
  // 3.
  int countAfter;
};

class ListSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ListSizes, LoadOrRefuse) {
  const SizeCase& c = GetParam();
  TestingSession s;
  // The 9 matches no case's size, so it shows whether the counts were set anew or left alone.
  s.state().remainingRtoE = s.state().remainingEtoR = 9;  // a previous test's counts
  s.dir.Write("list.rus", ListBytes(Entries(c.entries)));
  s.KeepScreens();
  TypeName(s, "list");
  s.presenter.Press(CharKey('x'));  // ignored at a refusal
  s.presenter.Press(CharKey(kEsc));
  const Chosen chosen = Choose(s);
  EXPECT_EQ(chosen.choice, c.choice);
  EXPECT_EQ(s.state().EntryCount(), c.countAfter);
  if (c.choice == FileChoice::ListChosen) {
    EXPECT_EQ(s.state().remainingRtoE, c.entries);
    EXPECT_EQ(s.state().remainingEtoR, c.entries);
    // Compares the last entry, which would differ if reading had stopped early or slipped by a
    // field.
    EXPECT_EQ(s.state().list.Entry(c.entries), Entries(c.entries).back());
    // The running count is left on the loading panel.
    EXPECT_EQ(s.screen().TextAt(10, 32, 10), "loading...");
    // The blanks on both sides are part of the check: " 200 " takes columns 45 to 49, with no
    // stray digit next to the number.
    const std::string count = " " + std::to_string(c.entries) + " ";
    EXPECT_EQ(s.screen().TextAt(10, 45, static_cast<int>(count.size())), count);
  } else {
    // The remaining counts change only when a list is accepted, although the refused entries have
    // already replaced the list.
    EXPECT_EQ(s.state().remainingRtoE, 9);
    ASSERT_EQ(s.screens.size(), 7u);  // five keys at the prompt, two at the refusal
    // Screens 0 to 4 are the waits for the four letters and Enter, so 5 is the refusal before the
    // ignored x.
    const Screen& refusal = s.screens[5];
    EXPECT_EQ(refusal.TextAt(10, c.messageColumn, static_cast<int>(strlen(c.message))), c.message);
    EXPECT_EQ(refusal.CellAt(9, c.panelLeft).ch, 201);
    EXPECT_EQ(Row(refusal, 24), std::string(21, ' ') + "Press  <Esc>  to return to the menu.");
    EXPECT_FALSE(refusal.CursorVisible());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListSizes,
    ::testing::Values(
        SizeCase{"Four", 4, FileChoice::ListChosen, "", 0, 0, 4},
        SizeCase{"Three", 3, FileChoice::NoListChosen, "You must have at least 4 words in your file.", 15, 20, 3},
        SizeCase{"Empty", 0, FileChoice::NoListChosen, "You must have at least 4 words in your file.", 15, 20, 0},
        SizeCase{"TwoHundred", 200, FileChoice::ListChosen, "", 0, 0, 200},
        // The count the visit keeps stays at the 200 entries read.
        SizeCase{"TwoHundredOne", 201, FileChoice::NoListChosen,
                 "You cannot test more than 200 words at a time.", 13, 17, 200}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameKeysCase {
  const char* name;
  std::vector<Key> keys;  // typed before "four" and Enter
  std::string shownAfter; // the name cells after those keys
  // Tells which name was really entered: an f that survives the keys turns "four" into "ffour",
  // whose file has 5 entries.
  int entriesLoaded;      // four.rus has 4, ffour.rus 5
};

class NameKeys : public ::testing::TestWithParam<NameKeysCase> {};

TEST_P(NameKeys, RedrawOrEdit) {
  const NameKeysCase& c = GetParam();
  TestingSession s;
  s.dir.Write("four.rus", ListBytes(Entries(4)));
  s.dir.Write("ffour.rus", ListBytes(Entries(5)));
  s.KeepScreens();
  for (const Key& key : c.keys) s.presenter.Press(key);
  TypeName(s, "four");
  EXPECT_EQ(Choose(s).choice, FileChoice::ListChosen);
  EXPECT_EQ(s.state().EntryCount(), c.entriesLoaded);
  // The screen at the wait for the first letter of "four", when every key of the case has been
  // handled.
  const Screen& after = s.screens[c.keys.size()];
  // Padding to nine cells, columns 51 to 59, also checks that wiped letters are gone from the
  // screen.
  EXPECT_EQ(after.TextAt(10, 51, 9), c.shownAfter + std::string(9 - c.shownAfter.size(), ' '));
  EXPECT_EQ(after.CursorColumn(), 51 + static_cast<int>(c.shownAfter.size()));
}

// Eight letters fit, so the ninth, i, wipes the name and is not kept itself. In the Backspace case
// f, x and Backspace leave "f". In the others the name is empty again, so "four" loads its 4
// entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameKeys,
    ::testing::Values(
        NameKeysCase{"NineCharactersWipeTheName",
                     {CharKey('a'), CharKey('b'), CharKey('c'), CharKey('d'), CharKey('e'), CharKey('f'),
                      CharKey('g'), CharKey('h'), CharKey('i')},
                     "", 4},
        NameKeysCase{"BackspaceDropsTheLastCharacter", {CharKey('f'), CharKey('x'), CharKey(kBackspace)}, "f", 5},
        NameKeysCase{"BackspaceOnEmptyNameRedraws", {CharKey(kBackspace)}, "", 4},
        NameKeysCase{"ArrowKeyRedraws", {CharKey('a'), CharKey('b'), ExtendedKey(kScanLeft)}, "", 4},
        NameKeysCase{"TabRedraws", {CharKey('a'), CharKey('b'), CharKey(kTab)}, "", 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestFilePrompt, EightCharactersStay) {
  TestingSession s;
  s.dir.Write("abcdefgh.rus", ListBytes(Entries(4)));
  s.KeepScreens();
  TypeName(s, "abcdefgh");
  EXPECT_EQ(Choose(s).choice, FileChoice::ListChosen);
  // Screen 8 is the wait for Enter, after all eight letters. One more letter would have wiped
  // them.
  EXPECT_EQ(s.screens[8].TextAt(10, 51, 8), "abcdefgh");
}

TEST(TestFilePrompt, DigitNameLoadsNumberedList) {
  TestingSession s;
  s.dir.Write("3.rus", ListBytes(Entries(5)));
  TypeName(s, "3");
  EXPECT_EQ(Choose(s).choice, FileChoice::ListChosen);
  EXPECT_EQ(s.state().EntryCount(), 5);
}

TEST(TestFilePrompt, NameMatchesUpperCaseFile) {
  TestingSession s;
  s.dir.Write("VERBS.RUS", ListBytes(Entries(6)));
  TypeName(s, "verbs");
  EXPECT_EQ(Choose(s).choice, FileChoice::ListChosen);
  EXPECT_EQ(s.state().EntryCount(), 6);
}

TEST(TestFilePrompt, F1ShowsTheListingThenAFreshPrompt) {
  TestingSession s;
  s.dir.Write("four.rus", ListBytes(Entries(4)));
  s.KeepScreens();
  s.presenter.Type("ab");
  s.presenter.Press(ExtendedKey(kScanF1));
  s.presenter.Press(CharKey(kEsc));
  TypeName(s, "four");
  EXPECT_EQ(Choose(s).choice, FileChoice::ListChosen);
  // The keys a, b and F1 are taken at screens 0 to 2, so screen 3 is the listing and screen 4 the
  // prompt after its Esc.
  EXPECT_EQ(Row(s.screens[3], 2), "  Russian vocabulary files in this directory are:");
  EXPECT_EQ(s.screens[4].TextAt(10, 22, 27), "Enter file name or number: ");
  // The letters typed before F1 must be dropped; otherwise the name would become "abfour" and no
  // file would match.
  EXPECT_EQ(s.screens[4].TextAt(10, 51, 2), "  ");
}

TEST(TestFileLoading, KeysDuringLoadingAreSwallowed) {
  TestingSession s;
  s.dir.Write("four.rus", ListBytes(Entries(4)));
  TypeName(s, "four");
  s.presenter.PressDuringWork(CharKey('x'));
  s.presenter.PressDuringWork(CharKey(kEnter));
  // An ordinary key, meant for the next wait after loading. The two above must vanish without
  // using it up, so that Enter pressed too early cannot answer a later screen.
  s.presenter.Press(CharKey('1'));
  EXPECT_EQ(Choose(s).choice, FileChoice::ListChosen);
  EXPECT_EQ(s.state().EntryCount(), 4);
  EXPECT_EQ(s.presenter.KeysLeft(), 1u);  // the key after loading is still there
}

TEST(TestFileLoading, EscDuringLoadingKeepsWhatWasRead) {
  TestingSession s;
  s.state().remainingRtoE = s.state().remainingEtoR = 9;
  s.dir.Write("four.rus", ListBytes(Entries(4)));
  TypeName(s, "four");
  s.presenter.PressDuringWork(CharKey('x'));
  s.presenter.PressDuringWork(CharKey(kEsc));
  EXPECT_EQ(Choose(s).choice, FileChoice::NoListChosen);
  // The x is swallowed and the Esc stops the reading with two of the four entries in the list. The
  // remaining counts keep their old 9, as after a refusal.
  EXPECT_EQ(s.state().EntryCount(), 2);
  EXPECT_EQ(s.state().remainingRtoE, 9);
}

// Shows that keys are looked at within a field too. If that happened only between entries, the Esc
// could not take effect until the first entry had been read.
TEST(TestFileLoading, EscInsideAHugeFieldAbandonsTheLoad) {
  TestingSession s;
  // Four megabytes of blanks before the first field: the Esc is taken
  // inside them, before a single entry is read.
  s.dir.Write("big.rus", std::string(4 << 20, ' ') + ListBytes(Entries(4)));
  TypeName(s, "big");
  s.presenter.PressDuringWork(CharKey(kEsc));
  EXPECT_EQ(Choose(s).choice, FileChoice::NoListChosen);
  EXPECT_EQ(s.state().EntryCount(), 0);
  EXPECT_EQ(s.presenter.KeysLeft(), 0u);
}

TEST(TestFileLoading, FailuresShowTheirScreenAndGoToTestDispatch) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no such file
    const char* line;
  };
  // Nine fields make four whole entries and an expression without an answer, which is what counts
  // as damage here. Up to four entries may therefore remain in the list.
  for (const Case& c : {Case{"missing", nullptr, "You are trying to load a file that is"},
                        Case{"odd fields", "a,b,c,d,e,f,g,h,i,", "This file is damaged"}}) {
    TestingSession s;
    // A visit puts this handler in force itself. Choose is called outside a visit, so the test has
    // to do it for the failure to lead to TestDispatch.
    s.trainer.handlerInForce = ErrorHandlerKind::Testing;
    if (c.bytes) s.dir.Write("list.rus", c.bytes);
    s.KeepScreens();
    TypeName(s, "list");
    // Leaves the failure screen. The transfer is expected only after this key, which makes six
    // screens: five at the prompt and one for the message.
    s.presenter.Press(CharKey(kEsc));
    const Chosen chosen = Choose(s);
    EXPECT_EQ(chosen.transferredTo, EntryPoint::TestDispatch) << c.name;
    ASSERT_EQ(s.screens.size(), 6u) << c.name;
    std::string text;
    // Joins the rows so that the line is found wherever the message places it, and so that a
    // failed check can print the whole screen.
    for (int row = 1; row <= kRows; ++row) text += Row(s.screens[5], row) + "\n";
    EXPECT_NE(text.find(c.line), std::string::npos) << c.name << "\n" << text;
    EXPECT_LE(s.state().EntryCount(), 4) << c.name;
  }
}

}  // namespace
}  // namespace zel
