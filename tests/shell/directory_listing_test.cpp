// The hint lines and the directory listing of word lists.
#include <gtest/gtest.h>

#include "tests/support/session.h"
#include "trainer/shell/directory_listing.h"

namespace zel {
namespace {

using test::Row;
using test::TrainerSession;

// The lists come out in an order that ignores case: DAYS.RUS sits between colours.rus and eat.rus,
// though plain byte order would put its capital D first. notes.txt is left out. Each cell is 18
// columns wide, so four of them fill row 4 up to column 72 and the fifth starts row 5.
TEST(Listing, FiveListsFillFourCellsThenOneUnderTheHeading) {
  TrainerSession s;
  for (const char* name : {"animals.rus", "b.rus", "colours.rus", "DAYS.RUS", "eat.rus"}) {
    s.dir.Write(name, "");
  }
  s.dir.Write("notes.txt", "");
  s.presenter.Type("q");
  s.presenter.Press(CharKey(kEsc));
  EntryPoint to = EntryPoint::MainMenu;
  bool returned = false;
  s.Run([&] {
    ShowWordListDirectory(s.trainer);
    // Set only when the routine comes back to its caller; a jump to another entry point would skip
    // this line.
    returned = true;
  }, &to);
  EXPECT_TRUE(returned);
  const Screen& screen = s.screen();
  EXPECT_EQ(Row(screen, 2), "  Russian vocabulary files in this directory are:");
  EXPECT_EQ(Row(screen, 3), "");
  EXPECT_EQ(Row(screen, 4),
            "animals .rus      b       .rus      colours .rus      DAYS    .RUS");
  EXPECT_EQ(Row(screen, 5), "eat     .rus");
  EXPECT_EQ(Row(screen, 6), "");  // the free-bytes line is blanked
  EXPECT_EQ(screen.TextAt(24, 28, 24), "Press <Esc> to continue.");
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.CellAt(4, 1).foreground, 0);
  EXPECT_EQ(screen.CellAt(4, 1).background, 3);
}

TEST(Listing, EmptyFolderFailsWithNoListsMessage) {
  TrainerSession s;
  // The text expected below is the one the noLists case of the handler tests ties to code 53 with
  // this flag set.
  s.trainer.namePromptActive = true;
  s.presenter.Press(CharKey(kEsc));
  EntryPoint to = EntryPoint::MainMenu;
  s.Run([&] { ShowWordListDirectory(s.trainer); }, &to);
  EXPECT_EQ(to, EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.screen().TextAt(8, 21, 37), "There are no Russian vocabulary files");
}

// Names sort by their full text, where a blank comes before a dot and a dot before an underscore.
// The extension is cut at the last dot, so the sync-conflict name keeps its first dot and shows as
// verbs.s~. The file without an extension is not listed.
TEST(Listing, ConflictCopiesOfSyncEnginesAreListedAsAnyList) {
  TrainerSession s;
  for (const char* name :
       {"verbs.rus", "verbs.sync-conflict-20261226-021500-ABCDEFG.rus",
        "verbs (conflicted copy 2026-12-26 021500).rus",
        "verbs (Anna's conflicted copy 2026-12-26).rus", "verbs_REMOTE_4711.rus", "history"}) {
    s.dir.Write(name, "");
  }
  s.presenter.Press(CharKey(kEsc));
  EntryPoint to = EntryPoint::MainMenu;
  s.Run([&] { ShowWordListDirectory(s.trainer); }, &to);
  EXPECT_EQ(Row(s.screen(), 4),
            "verbs (~.rus      verbs (~.rus      verbs   .rus      verbs.s~.rus");
  EXPECT_EQ(Row(s.screen(), 5), "verbs_R~.rus");
}

// A cell is 8 columns of name, 4 of extension and 6 of blanks or the folder mark. The ten letters
// of longername don't fit, so the first seven stay and a tilde takes the eighth column.
TEST(ListingCell, NamesExtensionsAndFolders) {
  // Plain fields: GCC 12 at -O3 takes a std::string inside a nested
  // aggregate of an array for uninitialized.
  struct Case {
    const char* name;
    bool isDirectory;
    const char* cell;
  } cases[] = {
      {"verbs.rus", false, "verbs   .rus      "},
      {"x.rus", true, "x       .rus<DIR> "},
      {".rus", false, "        .rus      "},
      {"longername.rus", false, "longern~.rus      "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingCell(DirectoryEntry{c.name, c.isDirectory}), c.cell) << c.name;
  }
}

TEST(Hints, ShowBothLinesBlackOnCyan) {
  TrainerSession s;
  s.screen().SetColors(15, 3);
  s.screen().ClearScreen();
  ShowFileNameHints(s.trainer);
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(2, 24, 33), "Don't type the   .rus  extension.");
  EXPECT_EQ(screen.TextAt(24, 24, 32), "Press <F1> to see the directory.");
  EXPECT_EQ(screen.CellAt(24, 24).foreground, 0);
  EXPECT_EQ(screen.CursorRow(), 24);
  // The 32 characters start at column 24 and end at 55, so the cursor rests at 56 with no line end
  // printed.
  EXPECT_EQ(screen.CursorColumn(), 56);
  EXPECT_EQ(screen.Foreground(), 15);
}

}  // namespace
}  // namespace zel
