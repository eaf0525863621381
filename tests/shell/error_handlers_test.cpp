// Every message screen of both failure handlers, with its keys and where
// control goes.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "trainer/shell/error_handlers.h"

namespace zel {
namespace {

using test::SessionEnd;
using test::TrainerSession;

// One row of the table that drives HandlerScreens: the failure to raise, the state it is raised
// in, and the screen and destination that must follow. Code and handler together choose the
// screen, since 53 and 71 appear under both handlers with different texts and destinations.
struct HandlerCase {
  const char* name;
  ErrorHandlerKind handler;
  int code;
  // Separates the two trainer screens of code 53: set, it means no lists in the directory; clear,
  // no file with that number.
  bool namePromptActive;
  int panelTop, panelBottom, panelLeft, panelRight;
  // Row, column and text of the lines to check. The list may be partial: codes 57 and 68 name one
  // line each of the panel that code 25 checks in full.
  std::vector<std::tuple<int, int, std::string>> lines;
  EntryPoint escGoesTo;
  // False means the cursor, switched on before the failure, must still be visible afterwards.
  bool cursorHidden;
};

const std::vector<HandlerCase>& Cases() {
  // Built on the first call, so the table is ready whenever ValuesIn asks for it, whatever order
  // globals are initialised in.
  static const std::vector<HandlerCase> cases = {
      {"hardware25", ErrorHandlerKind::Trainer, 25, false, 4, 16, 12, 68,
       {{7, 16, "Make sure that your printer is properly connected,"},
        {8, 22, "turned on, on line, and fed with paper."},
        {10, 20, "Whatever is wrong is a hardware problem."},
        {13, 25, "Press <Esc> to continue."}},
       EntryPoint::FileManagementMenu, true},
      {"hardware57", ErrorHandlerKind::Trainer, 57, false, 4, 16, 12, 68,
       {{10, 20, "Whatever is wrong is a hardware problem."}}, EntryPoint::FileManagementMenu, true},
      {"hardware68", ErrorHandlerKind::Trainer, 68, false, 4, 16, 12, 68,
       {{8, 22, "turned on, on line, and fed with paper."}}, EntryPoint::FileManagementMenu, true},
      {"noLists", ErrorHandlerKind::Trainer, 53, true, 6, 15, 12, 68,
       {{8, 21, "There are no Russian vocabulary files"},
        {9, 27, "in the current directory."},
        {12, 28, "Press <Esc> to continue."}},
       EntryPoint::FileManagementMenu, true},
      {"noSuchFile", ErrorHandlerKind::Trainer, 53, false, 6, 15, 12, 68,
       {{9, 24, "There is no file with that number."}, {12, 28, "Press <Esc> to continue."}},
       EntryPoint::FileManagementMenu, false},
      {"exists", ErrorHandlerKind::Trainer, 58, false, 6, 18, 12, 68,
       {{8, 27, "That file already exists."},
        {11, 21, "Press <Esc> to choose a new file name."},
        {14, 22, "Press <E> to erase the existing file"},
        {15, 21, "and start a new one with the same name."}},
       EntryPoint::NewListPrompt, true},
      {"diskFull", ErrorHandlerKind::Trainer, 61, false, 6, 18, 12, 68,
       {{9, 31, "Your disk is full."},
        {11, 17, "Either delete some files or use another disk."},
        {15, 29, "Press <Esc> to continue "}},
       EntryPoint::FileManagementMenu, true},
      {"writeProtected", ErrorHandlerKind::Trainer, 70, false, 6, 18, 12, 68,
       {{10, 27, "Your disk is write protected."}, {13, 29, "Press <Esc> to continue."}},
       EntryPoint::FileManagementMenu, true},
      {"doorOpen", ErrorHandlerKind::Trainer, 71, false, 6, 18, 12, 68,
       {{9, 27, "The disk drive door is open"},
        {10, 39, "or"},
        {11, 23, "there is no disk in the disk drive."},
        {14, 29, "Press <Esc> to continue."}},
       EntryPoint::FileManagementMenu, true},
      {"testingNoFile", ErrorHandlerKind::Testing, 53, false, 6, 18, 12, 68,
       {{10, 21, "You are trying to load a file that is"},
        {11, 25, "not in the current directory."},
        {15, 26, "Press  <Esc>  to continue."}},
       EntryPoint::TestDispatch, false},
      {"testingDoorOpen", ErrorHandlerKind::Testing, 71, false, 6, 18, 12, 68,
       {{9, 26, "The disk drive door is open"},
        {10, 39, "or"},
        {11, 25, "there is no disk in the drive."},
        {16, 26, "Press  <Esc>  to continue."}},
       EntryPoint::TestDispatch, false},
  };
  return cases;
}

class HandlerScreens : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerScreens, ShowLinesInPanelIgnoreOtherKeysAndGoWhereEscSays) {
  const HandlerCase& c = GetParam();
  TrainerSession s;
  s.trainer.handlerInForce = c.handler;
  s.trainer.namePromptActive = c.namePromptActive;
  s.screen().SetCursorVisible(true);
  s.presenter.Type("x");
  s.presenter.Press(ExtendedKey(kScanF1));
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey(kEsc));
  std::vector<std::string> rows;
  // Samples one row at each wait for a key, so the number of samples tells how many keys the
  // screen took. A panel starting at row 6 is sampled at row 9.
  s.presenter.OnWait([&](const Screen& screen) { rows.push_back(screen.RowText(c.panelTop + 3)); });
  // Starts at a destination that no case expects, so the check below can't pass unless the run
  // stores a new one.
  EntryPoint to = EntryPoint::MainMenu;
  s.Run([&] { HandleFailure(s.trainer, c.code); }, &to);
  EXPECT_EQ(to, c.escGoesTo);
  // Stops the test here on a wrong count, because the next line reads rows[3].
  ASSERT_EQ(rows.size(), 4u);  // the three other keys were ignored
  EXPECT_EQ(rows[0], rows[3]);
  const Screen& screen = s.screen();
  for (const auto& [row, column, text] : c.lines) {
    EXPECT_EQ(screen.TextAt(row, column, static_cast<int>(text.size())), text) << row;
  }
  // 201 and 188 are the double-line top left and bottom right corners, so these two cells pin the
  // panel's position and size.
  EXPECT_EQ(screen.CellAt(c.panelTop, c.panelLeft).ch, 201);
  EXPECT_EQ(screen.CellAt(c.panelBottom, c.panelRight).ch, 188);
  // The shadow's far corner: for a panel ending at row 16 and column 68, the cell at row 17,
  // column 70.
  EXPECT_EQ(screen.CellAt(c.panelBottom + 1, c.panelRight + 2).background, 0);  // shadow
  EXPECT_EQ(screen.CellAt(1, 1).background, 3);
  EXPECT_EQ(screen.CursorVisible(), !c.cursorHidden);
  // The trainer's handler must leave the flag clear. That matters for noLists, the one case that
  // starts with it set.
  if (c.code == 53 && c.handler == ErrorHandlerKind::Trainer) {
    EXPECT_FALSE(s.trainer.namePromptActive);
  }
}

// The name field becomes part of the test name, so it must be unique in the table and made of
// letters and digits, without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(AllCodes, HandlerScreens, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Esc on this screen leads to NewListPrompt, but E returns from HandleFailure so that the caller
// carries on. The arrow key queued first must be skipped, and no key may be left over.
TEST(ExistingFileScreen, EitherEKeyLetsTheFlowGoOn) {
  for (char key : {'E', 'e'}) {
    TrainerSession s;
    s.presenter.Press(ExtendedKey(kScanLeft));
    s.presenter.Press(CharKey(key));
    bool returned = false;
    EntryPoint to = EntryPoint::MainMenu;
    s.Run([&] {
      HandleFailure(s.trainer, 58);
      returned = true;
    }, &to);
    EXPECT_TRUE(returned) << key;
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
  }
}

// Codes that neither handler has a screen for end the program instead of waiting for a key. The
// reason has to contain the number, as in "code 54".
TEST(UnknownFailure, EndsTheTrainerWithAReasonAndNonZeroStatus) {
  for (ErrorHandlerKind handler : {ErrorHandlerKind::Trainer, ErrorHandlerKind::Testing}) {
    for (int code : {54, 62, 75}) {
      TrainerSession s;
      s.trainer.handlerInForce = handler;
      const auto result = s.Run([&] { HandleFailure(s.trainer, code); });
      EXPECT_EQ(result.end, SessionEnd::ProgramEnded);
      EXPECT_NE(result.status, 0);
      EXPECT_NE(result.reason.find("code " + std::to_string(code)), std::string::npos);
    }
  }
  // A damaged glyph template says which file to look at.
  TrainerSession damaged;
  EXPECT_NE(damaged.Run([&] { HandleFailure(damaged.trainer, 54); }).reason.find("blank1.rus"),
            std::string::npos);
  // Codes the trainer knows but a testing visit does not.
  TrainerSession s;
  // Code 61 has the disk full screen under the trainer's handler, yet ends the program here.
  s.trainer.handlerInForce = ErrorHandlerKind::Testing;
  EXPECT_EQ(s.Run([&] { HandleFailure(s.trainer, 61); }).end, SessionEnd::ProgramEnded);
}

// The failure strikes while the graphics screen is up, so the handler has to switch back to text
// mode before it draws the panel. No key is queued; only the screen left after the run is checked.
TEST(FailureFromGraphicsScreen, MessageIsDrawnOnTheTextScreen) {
  TrainerSession s;
  s.screen().SetScreenMode(GraphicsMode);
  s.Run([&] { HandleFailure(s.trainer, 61); });
  EXPECT_EQ(s.screen().Mode(), TextMode);
  EXPECT_EQ(s.screen().TextAt(9, 31, 18), "Your disk is full.");
}

}  // namespace
}  // namespace zel
