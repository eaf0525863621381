// The title screen and the two menus, driven by scripted keys.
#include <gtest/gtest.h>

#include "tests/support/session.h"

namespace zel {
namespace {

using test::Row;
using test::SessionEnd;
using test::TrainerSession;

TEST(TitleScreen, ShowsPanelAndIgnoresKeysOtherThanEnterAndEsc) {
  TrainerSession s;
  s.AddTemplate();
  s.presenter.Press(ExtendedKey(kScanF1));
  s.presenter.Type("x1");
  s.RunTrainer();
  // F1, x and 1 are three keys, yet four waits are counted: the fourth finds the script used up,
  // which ends the run and leaves the panel on the screen for the checks below.
  EXPECT_EQ(s.presenter.Waits(), 4);  // all three keys were taken by the title
  EXPECT_EQ(s.screen().TextAt(7, 25, 11), "Zelvora 2.0");
  EXPECT_EQ(s.screen().TextAt(18, 28, 23), "Press <Enter> to begin.");
  EXPECT_EQ(s.screen().CellAt(17, 12).ch, 204);
  EXPECT_EQ(s.screen().CellAt(17, 40).ch, 205);
  EXPECT_EQ(s.screen().CellAt(17, 65).ch, 185);
  EXPECT_EQ(s.screen().CellAt(1, 1).background, 3);
}

TEST(TitleScreen, EscEndsTheProgram) {
  TrainerSession s;
  s.presenter.Press(CharKey(kEsc));
  const auto result = s.RunTrainer();
  EXPECT_EQ(result.end, SessionEnd::ProgramEnded);
  EXPECT_EQ(result.status, 0);
  // Row drops trailing blanks, so an empty string means a wholly blank row; this is the row that
  // showed "Zelvora 2.0".
  EXPECT_EQ(Row(s.screen(), 7), "");  // cleared
}

// A notice (why --speak cannot speak) comes between the title and the
// letters, broken at blanks into lines inside its panel; Enter goes on.
// An empty notice shows nothing.
TEST(TitleScreen, ANoticeWaitsForEnterBeforeTheMainMenu) {
  for (const bool given : {true, false}) {
    TrainerSession s;
    s.AddTemplate();
    s.trainer.startNotice = [&] {
      return given ? "No speech: the speech needs libespeak-ng.so.1: libespeak-ng.so.1: cannot "
                     "open shared object file: No such file or directory"
                   : "";
    };
    std::vector<Screen> seen;
    s.presenter.OnWait([&](const Screen& screen) { seen.push_back(screen); });
    s.presenter.Press(CharKey(kEnter));
    s.presenter.Type("x");
    s.presenter.Press(CharKey(kEnter));
    s.RunTrainer();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[3].TextAt(10, 30, 18), "<1> test yourself?");
    if (!given) {
      EXPECT_EQ(seen[1].TextAt(10, 30, 18), "<1> test yourself?");
      continue;
    }
    for (const Screen& notice : {seen[1], seen[2]}) {
      EXPECT_EQ(notice.TextAt(9, 13, 47), "No speech: the speech needs libespeak-ng.so.1: ");
      EXPECT_EQ(notice.TextAt(10, 13, 54),
                "libespeak-ng.so.1: cannot open shared object file: No ");
      EXPECT_EQ(notice.TextAt(11, 13, 24), "such file or directory  ");
      EXPECT_EQ(notice.TextAt(15, 29, 23), "Press <Enter> to go on.");
      EXPECT_EQ(notice.CellAt(10, 71).ch, 186);  // the panel's right edge
    }
  }
}

TEST(MainMenu, EnterReachesItAndOtherKeysDoNothing) {
  TrainerSession s;
  s.AddTemplate();
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Type("34a");
  s.presenter.Press(ExtendedKey(kScanUp));
  s.RunTrainer();
  // Enter at the title, then 3, 4, a and Up at the menu make five keys; the sixth wait is the one
  // with no key left. 3 and 4 are choices of the file-management menu, so they must do nothing
  // here.
  EXPECT_EQ(s.presenter.Waits(), 6);
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(8, 20, 14), "Do you want to");
  EXPECT_EQ(screen.TextAt(10, 30, 18), "<1> test yourself?");
  EXPECT_EQ(screen.TextAt(12, 30, 23), "<2> do file management?");
  EXPECT_EQ(screen.TextAt(14, 30, 11), "<Esc> quit?");
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.CellAt(5, 12).ch, 201);
  EXPECT_EQ(screen.CellAt(18, 68).ch, 188);
}

TEST(FileManagementMenu, EscReturnsToMainMenuAndSecondEscEnds) {
  TrainerSession s;
  s.AddTemplate();
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Type("2");
  std::vector<std::string> seen;
  // The keys are only queued until RunTrainer, so a callback set after the first of them still
  // sees the title's wait.
  s.presenter.OnWait([&](const Screen& screen) { seen.push_back(Row(screen, 7)); });
  s.presenter.Type("5z");
  s.presenter.Press(CharKey(kEsc));
  s.presenter.Press(CharKey(kEsc));
  const auto result = s.RunTrainer();
  ASSERT_EQ(result.end, SessionEnd::ProgramEnded);
  EXPECT_EQ(result.status, 0);
  // Waits: title, main menu, then the file-management menu three times (two
  // ignored keys), the main menu again.
  ASSERT_EQ(seen.size(), 6u);
  // Row 7 tells the two menus apart: the file-management menu asks its question there, the main
  // menu on row 8.
  for (int i = 2; i <= 4; ++i) {
    EXPECT_NE(seen[static_cast<size_t>(i)].find("Do you want to"), std::string::npos);
  }
  EXPECT_EQ(s.screen().CellAt(1, 1).background, 1);  // the main menu's Esc leaves blue
}

TEST(FileManagementMenu, ShowsItsChoices) {
  TrainerSession s;
  s.AddTemplate();
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Type("2");
  // No key follows the 2, so the run stops at this menu's first wait with its choices still drawn.
  s.RunTrainer();
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(7, 20, 15), "Do you want to ");
  EXPECT_EQ(screen.TextAt(9, 30, 25), "<1> make a new word list?");
  EXPECT_EQ(screen.TextAt(11, 30, 31), "<2> edit an existing word list?");
  EXPECT_EQ(screen.TextAt(13, 30, 33), "<3> add to an existing word list?");
  EXPECT_EQ(screen.TextAt(15, 30, 24), "<4> look at a word list?");
  EXPECT_EQ(screen.TextAt(17, 30, 11), "<Esc> quit?");
  EXPECT_EQ(screen.CellAt(20, 68).ch, 188);
}

TEST(Keys, PollKeyWithNothingWaitingReturnsEmptyAtOnce) {
  TrainerSession s;
  s.presenter.Press(CharKey('a'));  // waits for a wait, not for a poll
  EXPECT_EQ(s.console.PollKey(), "");
  const Key f1 = ExtendedKey(kScanF1);
  // An extended key is a zero byte and then the scan code. Its length has to come from size(),
  // since a C string would end at the first byte.
  EXPECT_EQ(f1.size(), 2u);
  EXPECT_EQ(f1[0], '\0');
  EXPECT_EQ(f1[1], 59);
  EXPECT_TRUE(IsF1(f1));
  EXPECT_TRUE(IsControlKey(f1));
  EXPECT_FALSE(IsControlKey(CharKey(' ')));
}

}  // namespace
}  // namespace zel
