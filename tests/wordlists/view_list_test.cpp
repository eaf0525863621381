// The view flow: pages of 16 entries with their leaders, the title, the
// page breaks and the final prompt, for lists of every length.
#include <gtest/gtest.h>

#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::ListBytes;
using test::NumberedEntries;
using test::ScreensAtWaits;

// Shows word lists through the view flow and checks the pages it draws. ViewSession ties the
// shared existing-list session to ViewList, so a test only supplies the file's bytes, queues its
// keys after those that open the list, runs, and reads the screen. A false result again means that
// the keys ran out while a page was waiting.
struct ViewSession : test::ExistingListSession {
  explicit ViewSession(const std::string& bytes, const char* name = "list")
      : ExistingListSession(bytes, ViewList, std::string(name) + ".rus") {}
};

const std::string kMore = "Press <Enter> to see more vocabulary.";
// The two spaces at the end count towards the 43 columns compared on the last page.
const std::string kReturn = "Press <Enter> to return to the main menu.  ";

TEST(ViewList, PagesOfSixteenEntries) {
  struct Case {
    int entries;
    std::vector<int> firstOfPage;  // the number of the first entry on each page
  } cases[] = {
      {0, {}}, {1, {1}}, {16, {1}}, {17, {1, 17}}, {32, {1, 17}}, {33, {1, 17, 33}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    ViewSession s(ListBytes(NumberedEntries(c.entries)));
    ScreensAtWaits seen(s.presenter);
    // An empty list still has one page, with the final prompt and no entries.
    const size_t pages = std::max<size_t>(1, c.firstOfPage.size());
    for (size_t page = 1; page < pages; ++page) {
      s.presenter.Press(CharKey(' '));  // ignored
      s.presenter.Press(CharKey(kEnter));
    }
    s.presenter.Press(CharKey('x'));  // ignored
    s.presenter.Press(CharKey(kEnter));
    EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
    // Typing "list" and Enter takes five waits, and each page takes two, one for the ignored key
    // and one for Enter. With 33 entries there are 3 pages and 11 screens, and the pages first
    // appear at 5, 7 and 9.
    ASSERT_EQ(seen.screens.size(), 5 + 2 * pages);
    for (size_t page = 0; page < pages; ++page) {
      const Screen& screen = seen.screens[5 + 2 * page];
      EXPECT_EQ(screen.Mode(), GraphicsMode);
      EXPECT_EQ(screen.TextAt(2, 25, 27), "You are looking at list.rus");
      EXPECT_EQ(screen.CellAt(2, 25).foreground, 7);
      EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 30, 615, 300}}));
      const bool last = page + 1 == pages;
      EXPECT_EQ(screen.TextAt(24, last ? 19 : 21, last ? 43 : 37), last ? kReturn : kMore);
      const int first = c.firstOfPage.empty() ? 1 : c.firstOfPage[page];
      // For 33 entries the third page starts at 33 and shows min(16, 1) = 1; for an empty list
      // this gives 0.
      const int shown = std::min(16, c.entries - first + 1);
      for (int row = 5; row <= 20; ++row) {
        const int number = first + row - 5;
        const std::string english = row - 5 < shown ? "e" + std::to_string(number) : "";
        // Past the last entry the expected text is empty and compares nothing, so the blank at
        // column 44 is what shows the row to be unused.
        EXPECT_EQ(screen.TextAt(row, 7, static_cast<int>(english.size())), english) << row;
        EXPECT_EQ(screen.TextAt(row, 44, 1), row - 5 < shown ? "a" : " ") << row;
      }
      // The second wait of the page comes after the ignored key, which must leave the prompt as it
      // was.
      EXPECT_EQ(seen.screens[6 + 2 * page].RowText(24), screen.RowText(24));
    }
  }
}

TEST(ViewList, LeadersFillTheEnglishColumnsToColumn42) {
  const std::string english32(32, 'w');
  const std::string english40(40, 'v');
  const std::string russian60(60, 'a');
  ViewSession s(ListBytes({{english32, "a"}, {"x", "a"}, {english40, russian60}, {"y", "b"}}));
  EXPECT_FALSE(s.Run());
  const Screen& screen = s.screen();
  // 32 letters and 4 full stops fill columns 7 to 42, column 43 is blank and the Russian starts at
  // 44: 38 columns in all.
  EXPECT_EQ(screen.TextAt(5, 7, 38), english32 + ".... a");
  EXPECT_EQ(screen.TextAt(6, 7, 38), "x" + std::string(35, '.') + " a");
  // Longer expressions are cut to their columns: English to 7..42 (no full
  // stops), Russian to 44..75, inside the panel; the next line is its own.
  EXPECT_EQ(screen.TextAt(7, 7, 74),
            english40.substr(0, 36) + " " + russian60.substr(0, 32) + std::string(5, ' '));
  EXPECT_EQ(screen.TextAt(8, 7, 38), "y" + std::string(35, '.') + " b");
}

TEST(ViewList, EmptyEnglishGetsThirtySixFullStops) {
  // Each expression ends with a comma, so these bytes are one entry whose English is empty.
  ViewSession s(",a,");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.screen().TextAt(5, 7, 38), std::string(36, '.') + " a");
}

TEST(ViewList, EscAtAPageBreakLeaves) {
  ViewSession s(ListBytes(NumberedEntries(40)));
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  // Enter turned to the second page, which begins with entry 16 + 1, and Esc left from there.
  EXPECT_EQ(s.screen().TextAt(5, 7, 3), "e17");
}

TEST(ViewList, ListsLongerThanTwoHundredAreShownWhole) {
  ViewSession s(ListBytes(NumberedEntries(250)));
  // 250 entries need 16 pages, so 15 presses reach the last. It starts at 15 * 16 + 1 = 241 and
  // its ten entries fill rows 5 to 14.
  for (int page = 1; page < 16; ++page) s.presenter.Press(CharKey(kEnter));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.screen().TextAt(5, 7, 4), "e241");
  EXPECT_EQ(s.screen().TextAt(14, 7, 4), "e250");
  EXPECT_EQ(s.screen().TextAt(24, 19, 43), kReturn);
}

TEST(ViewList, TitleShowsTheNameAsTyped) {
  // The file is named in capitals but the title is expected in small letters, so it cannot come
  // from the folder's listing.
  ViewSession s("go,id\x9b,", "LIST");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.screen().TextAt(2, 25, 27), "You are looking at list.rus");
  EXPECT_EQ(s.screen().TextAt(5, 7, 2), "go");
}

}  // namespace
}  // namespace zel
