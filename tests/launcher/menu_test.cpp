// The launcher's menu screen, its keys and the display kind.
#include <gtest/gtest.h>

#include "tests/launcher/launcher_session.h"

namespace zel::test {
namespace {

// Rows and columns count from 1. Cursor position is compared along with the cells, but cursor
// visibility is not.
bool SameCells(const Screen& a, const Screen& b) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!(a.CellAt(row, column) == b.CellAt(row, column))) return false;
    }
  }
  return a.CursorRow() == b.CursorRow() && a.CursorColumn() == b.CursorColumn();
}

// No key is pressed, so the run ends at its first wait and waits holds exactly one screen.
TEST(LauncherMenu, DrawsBothPanesWithTheChoicesAndTheCursorAfterThePrompt) {
  LauncherSession session;
  session.RunMenu();
  ASSERT_EQ(session.waits.size(), 1u);
  const Screen& s = session.waits[0];
  EXPECT_EQ(s.CellAt(1, 1).ch, 201);
  EXPECT_EQ(s.CellAt(1, 80).ch, 187);
  EXPECT_EQ(s.CellAt(12, 1).ch, 186);
  EXPECT_EQ(s.CellAt(13, 1).ch, 204);
  EXPECT_EQ(s.CellAt(13, 80).ch, 185);
  EXPECT_EQ(s.CellAt(25, 1).ch, 200);
  EXPECT_EQ(s.CellAt(25, 80).ch, 188);
  // The 15 cells from column 33 are one frame cell, the 13 characters of the padded title and one
  // more frame cell. The Z therefore stands at column 35, where the colour is checked.
  EXPECT_EQ(s.TextAt(1, 33, 15), Bytes({205}) + " ZELVORA 2.0 " + Bytes({205}));
  EXPECT_EQ(s.CellAt(1, 35).foreground, 15);
  EXPECT_EQ(s.CellAt(1, 33).foreground, 0);
  // The row fills all 80 columns: 1 + 6 + 66 + 6 + 1. The text therefore starts at column 8, and
  // its 20-character heading ends at column 27.
  EXPECT_EQ(Row(s, 8), Bytes({186}) + std::string(6, ' ') +
                           "NEW IN THIS VERSION: Multiple correct answers are OK; punctuation," +
                           std::string(6, ' ') + Bytes({186}));
  EXPECT_EQ(s.CellAt(8, 8).foreground, 4);
  // Column 29 holds the M of "Multiple", just past the heading, so the heading colour must have
  // stopped by then.
  EXPECT_EQ(s.CellAt(8, 29).foreground, 0);
  EXPECT_EQ(TextAt(s, 21, 19, 51), " X.) Leave this menu and return to DOS or Windows. ");
  // Twenty characters from column 24 end at column 43, which puts the cursor at column 44.
  EXPECT_EQ(TextAt(s, 23, 24, 20), "Enter your choice:  ");
  EXPECT_EQ(s.CellAt(16, 20).background, 3);
  EXPECT_EQ(s.CellAt(16, 20).foreground, 0);
  EXPECT_EQ(s.CursorRow(), 23);
  EXPECT_EQ(s.CursorColumn(), 44);
  EXPECT_TRUE(s.CursorVisible());
}

TEST(LauncherMenu, OtherKeysBeepAndChangeNothing) {
  LauncherSession session;
  const std::vector<Key> keys = {
      ExtendedKey(kScanUp), ExtendedKey(kScanF1), ExtendedKey(kScanPageDown),
      CharKey('5'),         CharKey('6'),         CharKey('7'),
      CharKey('8'),         CharKey('9'),         CharKey('0'),
      CharKey('a'),         CharKey('Q'),         CharKey(kEnter),
      CharKey(' '),         UnicodeKey(U'\u0434')};
  for (const Key& key : keys) session.presenter.Press(key);
  const RunResult result = session.RunMenu();
  EXPECT_EQ(result.outcome, Outcome::ScriptEnded);
  // One beep per key. The 14 keys give 15 waits, since the menu also waits once before the first
  // key.
  EXPECT_EQ(session.presenter.Beeps(), static_cast<int>(keys.size()));
  ASSERT_EQ(session.waits.size(), keys.size() + 1);
  for (size_t i = 1; i < session.waits.size(); ++i) {
    EXPECT_TRUE(SameCells(session.waits[0], session.waits[i])) << "after key " << i;
  }
}

TEST(LauncherMenu, XInEitherCaseAndEscEndWithAClearedScreen) {
  for (char key : {'x', 'X', kEsc}) {
    // A fresh session for each key keeps beeps, waits and the ended launcher of one run out of the
    // next.
    LauncherSession session;
    session.presenter.Press(CharKey(key));
    const RunResult result = session.RunMenu();
    EXPECT_EQ(result.outcome, Outcome::ProgramEnded) << key;
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(session.presenter.Beeps(), 0);
    // The live screen is read here because waits holds copies taken before the key was handled,
    // when the menu was still showing.
    for (int row = 1; row <= kRows; ++row) EXPECT_EQ(Row(session.screen(), row), "") << key;
  }
}

// The display kind chooses the background of the viewer and the moving
// screens; the menu is black on cyan on both.
TEST(LauncherMenu, MonochromeDisplayShowsViewerAndMovingScreensInWhiteOnBlack) {
  for (bool colour : {true, false}) {
    LauncherSession session;
    // This must come before RunMenu, which creates the launcher.
    session.presenter.SetColourDisplay(colour);
    session.dir.Write("zelvora2.doc", "hello\r\n");
    ScopedEnv noDrive("ZELVORA_DRIVE_B", "");
    // Viewer, back to the menu, then a copy from a drive that is not ready.
    for (char key : {'1', kEsc, '4', 'b', 'c'}) session.presenter.Press(CharKey(key));
    session.RunMenu();
    // Five keys give six waits: 0 is the menu, 1 the viewer after '1', 2 the menu after Esc, 3 and
    // 4 the screens after '4' and 'b', and 5 the moving screen after 'c'. There the keys run out.
    ASSERT_EQ(session.waits.size(), 6u);
    const int background = colour ? 1 : 0;
    const Screen& viewer = session.waits[1];
    const Screen& menu = session.waits[2];
    const Screen& moving = session.waits[5];
    EXPECT_EQ(viewer.CellAt(5, 5).ch, 'h');
    EXPECT_EQ(viewer.CellAt(5, 5).background, background) << colour;
    EXPECT_EQ(viewer.CellAt(5, 5).foreground, 15);
    EXPECT_EQ(viewer.CellAt(24, 27).background, background);
    // This menu is drawn after the viewer closed, so it shows that the viewer's colours do not
    // linger and that the cursor is visible again.
    EXPECT_EQ(menu.CellAt(16, 20).background, 3);
    EXPECT_EQ(menu.CellAt(16, 20).foreground, 0);
    EXPECT_TRUE(menu.CursorVisible());
    EXPECT_EQ(session.waits[3].CellAt(8, 22).background, 3) << "questions keep the menu colours";
    EXPECT_EQ(TextAt(moving, 5, 26, 27), "I'm now moving the files...");
    EXPECT_EQ(moving.CellAt(5, 26).background, background) << colour;
    EXPECT_EQ(moving.CellAt(8, 1).background, background);
    EXPECT_EQ(moving.CellAt(5, 26).foreground, 15);
  }
}

}  // namespace
}  // namespace zel::test
