// The edit flow: the entry display, the walk with keep, delete, change and
// finished, the list written again, and every way of leaving it untouched.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/wordlists/list_flows.h"

namespace zel {
namespace {

using test::ListBytes;
using test::NumberedEntries;
using test::RunFlow;
using test::ScreensAtWaits;
using test::TrainerSession;
using test::TypeName;
using test::TypePair;

struct EditSession : test::ExistingListSession {
  explicit EditSession(const std::string& bytes) : ExistingListSession(bytes, EditList) {}
  // The names in the folder, so that no temporary file is left behind.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    // The iterator gives names in no specified order, so a comparison with a list of names is
    // reliable here because a single name is expected.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

const std::vector<WordEntry> kFive = NumberedEntries(5);

TEST(EditList, ShowsTheEntryWithItsKeys) {
  EditSession s(ListBytes(kFive));
  // Run gives no entry point when the keys run out while the flow still waits for one. Here just
  // the name was typed, so the screen left standing is the display of the first entry.
  EXPECT_FALSE(s.Run());
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.Mode(), GraphicsMode);
  EXPECT_EQ(screen.TextAt(2, 24, 29), "  You are editing:   list.rus");
  EXPECT_EQ(screen.CellAt(2, 26).foreground, 7);
  EXPECT_EQ(screen.TextAt(8, 20, 14), "English:   e1 ");
  EXPECT_EQ(screen.CellAt(8, 20).foreground, 11);
  // The label with its blanks is 11 columns wide and starts at column 20, so the expression starts
  // at column 31, in its own colour.
  EXPECT_EQ(screen.CellAt(8, 31).foreground, 15);
  EXPECT_EQ(screen.TextAt(12, 20, 14), "Russian:   a1 ");
  EXPECT_EQ(screen.TextAt(24, 2, 77),
            "<K> = keep   <D> = delete   <C> = change   <F> = finished   <Esc> = main menu");
  EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 40, 615, 245}}));
}

TEST(EditList, LongExpressionsAreShownCutAndWrittenWhole) {
  const WordEntry longEntry = {std::string(60, 'e'), std::string(60, 'a')};
  EditSession s(ListBytes({longEntry}));
  s.presenter.Type("F");
  ScreensAtWaits seen(s.presenter);
  EXPECT_FALSE(s.Run());
  const Screen& shown = seen.screens.at(5);  // after the name and Enter
  // From column 31 to 75, the last inside the panel.
  EXPECT_EQ(shown.TextAt(8, 31, 50), std::string(45, 'e') + std::string(5, ' '));
  // Columns 31 to 75 hold 45 of the 60 letters. Reading 50 columns takes in the five after them,
  // which have to stay blank, and the check of row 9 shows that the rest doesn't wrap.
  EXPECT_EQ(shown.TextAt(12, 31, 50), std::string(45, 'a') + std::string(5, ' '));
  EXPECT_EQ(shown.RowText(9), std::string(80, ' '));
  EXPECT_EQ(s.List(), ListBytes({longEntry}));
}

TEST(EditList, WalksWriteTheListAgain) {
  // The result of K, D, C, f on five entries: the first is kept, the second dropped, the third
  // replaced, and f keeps the fourth and fifth without showing them for a decision.
  const std::vector<WordEntry> replaced = {kFive[0], {"new", "a0"}, kFive[3], kFive[4]};
  struct Case {
    const char* name;
    std::vector<WordEntry> list;
    std::string keys;  // "C" is followed by the replacement pair new / a0
    std::vector<WordEntry> written;
  } cases[] = {
      {"F on the first entry", kFive, "F", kFive},
      {"K on every entry", kFive, "KkKkK", kFive},
      {"D on every entry", kFive, "DdDdD", {}},
      {"K D C F", kFive, "KDCf", replaced},
      {"change the last entry", kFive, "KKKKc", {kFive[0], kFive[1], kFive[2], kFive[3], {"new", "a0"}}},
      {"an empty list", {}, "", {}},
      {"250 entries", NumberedEntries(250), "KDF", [] {
         // K keeps the first entry, D drops the second and F keeps the other 248, so 249 are
         // written. The limit of 200 that stops adding doesn't cut a longer list when it is
         // edited.
         auto e = NumberedEntries(250);
         e.erase(e.begin() + 1);
         return e;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditSession s(ListBytes(c.list));
    for (char key : c.keys) {
      // An unknown key before each command shows that the entry display neither moves on nor
      // changes anything for it.
      s.presenter.Press(CharKey('x'));  // ignored
      s.presenter.Press(CharKey(key));
      if (key == 'C' || key == 'c') TypePair(s.presenter, "new", "a0");
    }
    s.presenter.Press(CharKey(kEsc));  // ignored on the closing screen
    ScreensAtWaits seen(s.presenter);
    // No entry point comes back, because the Esc is ignored and the closing screen still waits for
    // Enter. The checks on the file below therefore also show that the list is written before
    // Enter is pressed.
    EXPECT_FALSE(s.Run());
    const Screen& closing = s.screen();
    EXPECT_EQ(closing.Mode(), TextMode);
    EXPECT_EQ(closing.TextAt(9, 15, 48), "An edited file called list.rus is being created.");
    EXPECT_EQ(closing.TextAt(12, 20, 41), "Press <Enter> to return to the main menu.");
    EXPECT_EQ(closing.CellAt(7, 10).ch, 201);
    EXPECT_EQ(closing.CellAt(14, 68).ch, 188);
    EXPECT_EQ(s.List(), ListBytes(c.written));
    // The list file has to be there even when every entry was deleted: it is then empty, not
    // removed.
    EXPECT_EQ(s.Names(), std::vector<std::string>{"list.rus"});
  }
  EditSession enter(ListBytes(kFive));
  enter.presenter.Type("F\r");
  EXPECT_EQ(enter.Run(), EntryPoint::FileManagementMenu);
}

TEST(EditList, APairThatChangesLosesOnlyItsOwnStressMarks) {
  // e1 kept, e2 changed, e3 deleted, e4 and e5 kept by F; all but e5 marked.
  EditSession s(ListBytes(kFive));
  // After the heading, each line holds an English side, a tab and the marked Russian side. There
  // is no line for e5, so a kept pair without marks is covered too.
  s.dir.Write("list.str", "zelvora stress marks 1\ne1\tа́1\ne2\tа́2\ne3\tа́3\ne4\tа́4\n");
  s.presenter.Type("KC");
  TypePair(s.presenter, "new", "a0");
  s.presenter.Type("DF");
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.List(), ListBytes({kFive[0], {"new", "a0"}, kFive[3], kFive[4]}));
  // The changed pair takes no marks over from e2, and e3 goes with its entry. The lines of e1 and
  // e4 are written back unchanged.
  EXPECT_EQ(s.dir.Read("list.str"), "zelvora stress marks 1\ne1\tа́1\ne4\tа́4\n");

  // Deleting the last marked pairs removes the file.
  EditSession all(ListBytes(kFive));
  all.dir.Write("list.str", "zelvora stress marks 1\ne1\tа́1\n");
  all.presenter.Type("DDDDD");
  EXPECT_FALSE(all.Run());
  // With no marked pair left the file goes altogether, instead of staying with a heading alone.
  EXPECT_FALSE(all.dir.Exists("list.str"));
}

TEST(EditList, KeptEntriesReadBackAsTheyWereRead) {
  // Quoted fields with commas and line ends, blanks the quotes keep, and a
  // converter's line end: K on every entry or F on the first gives a list of
  // the same entries, quoted where it must be.
  const std::string bytes = "\"x, y\",z,\" a \",\"b\r\nc\"\r\nsay \"hi\",w\r\n";
  // Both converter's line ends turn into the comma that closes a field, while the line end inside
  // quotes is text and stays. The quotes in say \"hi\" don't open the field, so it needs no
  // quoting.
  const std::string written = "\"x, y\",z,\" a \",\"b\r\nc\",say \"hi\",w,";
  for (const char* keys : {"F", "KKK"}) {
    SCOPED_TRACE(keys);
    EditSession s(bytes);
    s.presenter.Type(keys);
    EXPECT_FALSE(s.Run());
    EXPECT_EQ(s.List(), written);
  }
}

TEST(EditList, EscLeavesTheFileByteForByte) {
  // The converter's arrangement, which a rewrite would change.
  const std::string bytes = "a, b ,c,d,e,f,g,h,i,j\r\n";
  // One more than the 32 characters an expression may have. The too-long screen comes up at the
  // 33rd without Enter, so the Esc that follows in that case is pressed on it.
  const std::string tooLong(33, 'a');
  const struct {
    const char* name;
    std::string keys;
  } cases[] = {
      {"on the first entry", "\x1b"},
      {"after K, D and C", "KDCnew\ra0\r\r\x1b"},
      {"on the first line of a replacement", "KC\x1b"},
      {"on the Russian line, then the English line", "KCx\r\x1b\x1b"},
      {"at a replacement's confirmation", "KCx\ra\r\x1b"},
      {"on the too-long screen", "C" + tooLong + "\x1b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditSession s(bytes);
    s.presenter.Type(c.keys);
    EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
    // With every key used up, the flow is known to have left at the last Esc and not at an earlier
    // key.
    EXPECT_EQ(s.presenter.KeysLeft(), 0u);
    EXPECT_EQ(s.List(), bytes);
    EXPECT_EQ(s.Names(), std::vector<std::string>{"list.rus"});
  }
}

TEST(EditList, ReplacementStartAndNAtItsConfirmation) {
  EditSession s(ListBytes(kFive));
  ScreensAtWaits seen(s.presenter);
  s.presenter.Type("KC");
  TypeName(s.presenter, "new");
  TypeName(s.presenter, "a0");
  // N turns down the pair just typed, and the next pair is asked for in its place on the same
  // entry. Up to here the pair took 4 + 3 keys and N is the eighth, which gives the index 7 + 8
  // below.
  s.presenter.Press(CharKey('n'));
  TypePair(s.presenter, "other", "a9");
  s.presenter.Type("F\r");
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  const Screen& start = seen.screens.at(7);  // after the name, K and C
  EXPECT_EQ(start.TextAt(2, 24, 29), "  You are editing:   list.rus");
  EXPECT_EQ(start.TextAt(24, 20, 39), "Type in the replacement word or phrase.");
  EXPECT_EQ(start.CellAt(24, 20).foreground, 7);
  EXPECT_EQ(start.TextAt(7, 7, 33), "Type English word or expression: ");
  EXPECT_EQ(start.CellAt(7, 40).ch, '_');
  // N: the entry screen without a header, with its status line.
  const Screen& afterNo = seen.screens.at(7 + 8);
  EXPECT_EQ(afterNo.RowText(2), std::string(80, ' '));
  EXPECT_EQ(afterNo.TextAt(24, 12, 53), "        <Esc> = save file and go to main menu        ");
  EXPECT_EQ(afterNo.CellAt(7, 40).ch, '_');
  EXPECT_EQ(s.List(), ListBytes({kFive[0], {"other", "a9"}, kFive[2], kFive[3], kFive[4]}));
}

TEST(EditList, TooLongReplacementStartsTheReplacementAgain) {
  EditSession s(ListBytes(kFive));
  ScreensAtWaits seen(s.presenter);
  s.presenter.Type("C");
  s.presenter.Type(std::string(33, 'a'));
  s.presenter.Press(CharKey(kEnter));
  TypePair(s.presenter, "short", "a0");
  s.presenter.Type("F\r");
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  // Five waits for the name, one for C, 33 for the letters and one for the Enter that leaves the
  // too-long screen: index 40 is the replacement screen shown again.
  const Screen& again = seen.screens.at(5 + 1 + 33 + 1);
  EXPECT_EQ(again.Mode(), GraphicsMode);
  EXPECT_EQ(again.TextAt(2, 24, 29), "  You are editing:   list.rus");
  EXPECT_EQ(again.TextAt(24, 20, 39), "Type in the replacement word or phrase.");
  // The cursor stands in the first column of the field with a blank after it, so nothing of the
  // refused text is left.
  EXPECT_EQ(again.TextAt(7, 40, 2), "_ ");
  // The retry still replaces the first entry: the refused text neither skips it nor uses it up.
  EXPECT_EQ(s.List(), ListBytes({{"short", "a0"}, kFive[1], kFive[2], kFive[3], kFive[4]}));
}

TEST(EditList, DamagedOrMissingListIsNotWritten) {
  EditSession damaged("a,b,c,");
  // This Esc leaves the message. The list itself has three fields, so its second entry has no
  // Russian side.
  damaged.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(damaged.Run(), EntryPoint::FileManagementMenu);
  EXPECT_EQ(damaged.screen().TextAt(8, 13, 21), "This file is damaged:");
  EXPECT_EQ(damaged.List(), "a,b,c,");

  TrainerSession missing;
  TypeName(missing.presenter, "list");
  missing.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(RunFlow(missing, EditList), EntryPoint::FileManagementMenu);
  EXPECT_EQ(missing.screen().TextAt(9, 24, 34), "There is no file with that number.");
  EXPECT_FALSE(missing.dir.Exists("list.rus"));
}

}  // namespace
}  // namespace zel
