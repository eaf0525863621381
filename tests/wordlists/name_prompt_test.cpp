// The four list-name prompts (new list, edit, add, view): their layout, the
// 8-character limit, Backspace, F1 and the keys that leave.
#include <gtest/gtest.h>

#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::RunFlow;
using test::TrainerSession;
using test::TypeName;

struct PromptCase {
  const char* name;
  void (*flow)(Trainer&);
  int panelLeft, panelRight;
  const char* prompt;
  int promptColumn;
  // Given for each prompt because it does not follow from the text: the newList prompt ends in
  // column 51 and the name starts in 54, while for view the name starts on the prompt's last
  // blank, column 56.
  int inputColumn;
};

const PromptCase kPrompts[] = {
    {"newList", MakeNewList, 12, 68, "What do you want to name this file? ", 16, 54},
    {"edit", EditList, 12, 68, "Which file do you want to edit?  ", 22, 55},
    {"add", AddToList, 10, 68, "Which file do you want to add to?  ", 22, 57},
    {"view", ViewList, 10, 69, "Which file do you want to look at?  ", 21, 56},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PromptCase; a failing case is then reported by its name.
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class NamePrompt : public ::testing::TestWithParam<PromptCase> {
 protected:
  std::optional<EntryPoint> Run(TrainerSession& s) { return RunFlow([&] { GetParam().flow(s.trainer); }); }
  // The cells where the name is typed.
  std::string NameCells(const Screen& screen, int length = 9) {
    // The default of nine cells is one more than a name can fill, so a check also covers the cell
    // behind a full name.
    return screen.TextAt(10, GetParam().inputColumn, length);
  }
};

TEST_P(NamePrompt, DrawsPanelPromptAndHints) {
  const PromptCase& c = GetParam();
  TrainerSession s;
  EXPECT_FALSE(Run(s));
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.Mode(), TextMode);
  const std::string prompt = c.prompt;
  EXPECT_EQ(screen.TextAt(10, c.promptColumn, static_cast<int>(prompt.size())), prompt);
  EXPECT_EQ(screen.CellAt(10, c.promptColumn).foreground, 15);
  EXPECT_EQ(screen.CellAt(10, c.promptColumn).background, 1);
  EXPECT_EQ(screen.CellAt(8, c.panelLeft).ch, 201);
  EXPECT_EQ(screen.CellAt(12, c.panelRight).ch, 188);
  EXPECT_EQ(screen.TextAt(2, 24, 33), "Don't type the   .rus  extension.");
  EXPECT_EQ(screen.TextAt(24, 24, 32), "Press <F1> to see the directory.");
  EXPECT_EQ(screen.CursorRow(), 10);
  EXPECT_EQ(screen.CursorColumn(), c.inputColumn);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_TRUE(s.trainer.namePromptActive);
}

// The ninth character clears the name and is itself dropped: after abcdefghi the cells are blank,
// and xy then makes xy.rus, not ixy.rus. Enter on exactly eight characters takes all of them.
TEST_P(NamePrompt, EightCharactersAreANameAndANinthStartsAfresh) {
  const int input = GetParam().inputColumn;
  TrainerSession s;
  test::ScreensAtWaits seen(s.presenter);
  s.presenter.Type("abcdefghixy");
  TypeName(s.presenter, "");
  // The result is ignored: once the name is taken the flows go different ways, and only the name
  // matters here.
  Run(s);
  EXPECT_EQ(NameCells(seen.screens[8]), "abcdefgh ");
  EXPECT_EQ(seen.screens[8].CursorColumn(), input + 8);
  EXPECT_EQ(NameCells(seen.screens[9]), std::string(9, ' '));
  EXPECT_EQ(seen.screens[9].CursorColumn(), input);
  EXPECT_EQ(s.trainer.fileName, "xy.rus");

  TrainerSession eight;
  TypeName(eight.presenter, "abcdefgh");
  Run(eight);
  EXPECT_EQ(eight.trainer.fileName, "abcdefgh.rus");
  EXPECT_FALSE(eight.trainer.namePromptActive);
}

TEST_P(NamePrompt, BackspaceRemovesTheLastCharacterAndNothingOnAnEmptyName) {
  TrainerSession s;
  test::ScreensAtWaits seen(s.presenter);
  s.presenter.Press(CharKey(kBackspace));
  s.presenter.Type("ab");
  s.presenter.Press(CharKey(kBackspace));
  s.presenter.Type("c");
  TypeName(s.presenter, "");
  Run(s);
  EXPECT_EQ(seen.screens[1].RowText(10), seen.screens[0].RowText(10));
  EXPECT_EQ(seen.screens[1].CursorColumn(), GetParam().inputColumn);
  EXPECT_EQ(NameCells(seen.screens[4], 3), "a  ");
  EXPECT_EQ(seen.screens[4].CursorColumn(), GetParam().inputColumn + 1);
  EXPECT_EQ(NameCells(seen.screens[5], 3), "ac ");
  EXPECT_EQ(s.trainer.fileName, "ac.rus");
}

// Esc on the listing goes back to the prompt, so the flow is still waiting when the script ends;
// the ab typed before F1 is lost.
TEST_P(NamePrompt, F1ShowsTheListingThenAFreshPrompt) {
  TrainerSession s;
  test::ScreensAtWaits seen(s.presenter);
  s.dir.Write("verbs.rus", "");
  s.presenter.Type("ab");
  s.presenter.Press(ExtendedKey(kScanF1));
  s.presenter.Press(CharKey(kEsc));
  EXPECT_FALSE(Run(s));
  // Two letters, F1 and Esc make four keys and so five waits. This is an ASSERT because the
  // indexes below reach up to 4.
  ASSERT_EQ(seen.screens.size(), 5u);
  EXPECT_EQ(seen.screens[3].TextAt(2, 3, 47), "Russian vocabulary files in this directory are:");
  EXPECT_EQ(seen.screens[3].TextAt(4, 1, 12), "verbs   .rus");
  EXPECT_EQ(seen.screens[4].RowText(10), seen.screens[0].RowText(10));
  EXPECT_TRUE(s.trainer.namePromptActive);
}

TEST_P(NamePrompt, F1WithoutListsEndsAtTheFileManagementMenu) {
  TrainerSession s;
  s.presenter.Press(ExtendedKey(kScanF1));
  EXPECT_FALSE(Run(s));
  EXPECT_EQ(s.screen().TextAt(8, 21, 37), "There are no Russian vocabulary files");
  EXPECT_EQ(s.screen().TextAt(9, 27, 25), "in the current directory.");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(Run(s), EntryPoint::FileManagementMenu);
}

// A name already begun does not hold the prompt: each of these keys leaves for the menu with ab
// typed and not entered.
TEST_P(NamePrompt, EscAndOtherControlKeysLeave) {
  for (const Key& key : {CharKey(kEsc), CharKey(kTab), ExtendedKey(kScanUp), ExtendedKey(kScanF10)}) {
    TrainerSession s;
    s.presenter.Type("ab");
    s.presenter.Press(key);
    EXPECT_EQ(Run(s), EntryPoint::FileManagementMenu);
  }
}

// The name field becomes part of the test name, where GoogleTest wants only letters, digits and
// underscores, hence newList without a blank.
INSTANTIATE_TEST_SUITE_P(Flows, NamePrompt, ::testing::ValuesIn(kPrompts),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST, so it runs once and not for each prompt. The instantiated suite is called
// Flows/NamePrompt, so the two kinds do not clash over their fixtures.
TEST(NamePrompt, EmptyNameIsTakenAsDotRus) {
  TrainerSession view;
  TypeName(view.presenter, "");
  RunFlow(view, ViewList);
  EXPECT_EQ(view.trainer.fileName, ".rus");
  EXPECT_EQ(view.screen().TextAt(9, 24, 34), "There is no file with that number.");

  TrainerSession make;
  TypeName(make.presenter, "");
  RunFlow(make, MakeNewList);
  EXPECT_EQ(make.screen().TextAt(9, 19, 34), "The new file will be called   .rus");
}

TEST(NamePrompt, SetsTheListModeOfItsFlow) {
  const std::pair<void (*)(Trainer&), ListMode> cases[] = {
      {MakeNewList, ListMode::MakingNew}, {EditList, ListMode::Editing}, {AddToList, ListMode::Adding}};
  for (const auto& [flow, mode] : cases) {
    TrainerSession s;
    // Starts from a mode other than the expected one, so that the check cannot pass on a value
    // that was there before.
    s.trainer.listMode = mode == ListMode::Adding ? ListMode::Editing : ListMode::Adding;
    // Captured by name: clang 14 cannot capture a structured binding.
    RunFlow([&, run = flow] { run(s.trainer); });
    EXPECT_EQ(s.trainer.listMode, mode);
  }
}

}  // namespace
}  // namespace zel
