// The entry screen, reached through the new-list flow: its lines, the keys
// each line takes or ignores, the length limit, and the confirmation boxes.
#include <gtest/gtest.h>

#include "tests/wordlists/list_flows.h"
#include "trainer/cyrillic/glyphs.h"

namespace zel {
namespace {

using test::Bytes;
using test::RunFlow;
using test::ScreensAtWaits;
using test::TrainerSession;
using test::TypeName;
using test::TypePair;

// A session whose script first makes the list words.rus.
struct NewListSession : TrainerSession {
  // Queues seven keys: the five letters of "words", the Enter that ends the name and the Enter
  // that accepts it. The flow starts only in Run, so a test can add keys and wait handlers after
  // construction.
  NewListSession() {
    TypeName(presenter, "words");
    presenter.Press(CharKey(kEnter));
  }
  // Used as an index into the screens seen at waits, where number k follows k keys. Another name
  // in the constructor needs another number here, or the indexes in these tests shift.
  static constexpr int kKeysToEntryScreen = 7;
  std::optional<EntryPoint> Run() { return RunFlow(*this, MakeNewList); }
  std::string List() { return dir.Read("words.rus"); }
};

// One cell for each of the 32 characters allowed plus one for the cursor behind them, so the line
// covers columns 40 to 72.
std::string Underline() { return std::string(33, static_cast<char>(196)); }

// The script ends at the first entry screen, so Run returns nothing and the screen stays there to
// be inspected. The prompt's 33 characters start at column 7, which puts the first typed character
// at 7 + 33 = 40.
TEST(EntryScreen, DrawsHeaderStatusLineAndTheEnglishLine) {
  NewListSession s;
  EXPECT_FALSE(s.Run());
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.Mode(), GraphicsMode);
  EXPECT_EQ(screen.TextAt(2, 20, 38), "This file will be called:    words.rus");
  EXPECT_EQ(screen.CellAt(2, 20).foreground, 7);
  EXPECT_EQ(screen.TextAt(24, 12, 53), "        <Esc> = save file and go to main menu        ");
  EXPECT_EQ(screen.TextAt(7, 7, 33), "Type English word or expression: ");
  EXPECT_EQ(screen.CellAt(7, 7).foreground, 11);
  EXPECT_EQ(screen.TextAt(8, 40, 33), Underline());
  EXPECT_EQ(screen.CellAt(8, 73).ch, ' ');
  EXPECT_EQ(screen.CellAt(7, 40).ch, '_');
  EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 30, 615, 223}}));
  EXPECT_EQ(screen.DisplayedColour(0), 1);
}

TEST(EntryScreen, ThreePairsAreWrittenAsTheyAreConfirmed) {
  NewListSession s;
  TypePair(s.presenter, "table", "stol");
  // The keys are phonetic and some are stored as other bytes: saxar is written as caxap, and the t
  // and l of stol become 0x98 and 0x93.
  TypePair(s.presenter, "sugar", "saxar");
  // Each pair is on the disk when the next entry screen shows.
  std::vector<std::string> onDisk;
  // The handler runs at the waits inside Run, so onDisk[k] holds the file as it stood after k
  // keys.
  s.presenter.OnWait([&](const Screen&) { onDisk.push_back(s.List()); });
  TypePair(s.presenter, "to be", "6[t\\");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  const std::string worked = Bytes({0x74, 0x61, 0x62, 0x6C, 0x65, 0x2C, 0x63, 0x98, 0x6F, 0x93, 0x2C,
                                    0x73, 0x75, 0x67, 0x61, 0x72, 0x2C, 0x63, 0x61, 0x78, 0x61, 0x70,
                                    0x2C});
  // The first pair takes 12 keys; the file has it once Enter confirms it.
  EXPECT_EQ(onDisk.at(NewListSession::kKeysToEntryScreen + 11), "");
  EXPECT_EQ(onDisk.at(NewListSession::kKeysToEntryScreen + 12), worked.substr(0, 11));
  EXPECT_EQ(s.List(), worked + "to be," + Bytes({0x36, 0xAC, 0x98, 0x88, 0x2C}));
}

// Creating the list already makes an empty file, and Esc on the empty English line leaves it in
// place instead of removing it.
TEST(EntryScreen, EscRightAfterCreationLeavesAnEmptyList) {
  NewListSession s;
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  EXPECT_TRUE(s.dir.Exists("words.rus"));
  EXPECT_EQ(s.List(), "");
}

TEST(EntryScreen, ThirtyTwoCharactersFitAndTheThirtyThirdShowsTheTooLongScreen) {
  for (const bool russianLine : {false, true}) {
    SCOPED_TRACE(russianLine ? "Russian line" : "English line");
    const int row = russianLine ? 13 : 7;
    NewListSession s;
    ScreensAtWaits seen(s.presenter);
    if (russianLine) TypeName(s.presenter, "x");
    // The number of keys before the first a: 7 for the English line and 9 for the Russian one,
    // since x and its Enter come first. No wait has happened yet, so the size adds 0.
    const size_t before = seen.screens.size() + (russianLine ? 2 : 0) + NewListSession::kKeysToEntryScreen;
    s.presenter.Type(std::string(33, 'a'));
    s.presenter.Press(CharKey('q'));  // ignored on the too-long screen
    s.presenter.Press(CharKey(kEnter));
    EXPECT_FALSE(s.Run());
    const Screen& full = seen.screens.at(before + 32);
    EXPECT_EQ(full.TextAt(row, 40, 32), std::string(32, 'a'));
    EXPECT_EQ(full.CellAt(row, 72).ch, '_');

    const Screen& tooLong = seen.screens.at(before + 33);
    EXPECT_EQ(tooLong.Mode(), TextMode);
    EXPECT_EQ(tooLong.TextAt(10, 18, 44), "Your expression cannot exceed 32 characters.");
    EXPECT_EQ(tooLong.CellAt(10, 18).background, 1);
    EXPECT_EQ(tooLong.TextAt(24, 28, 26), "Press <Enter> to continue.");
    EXPECT_EQ(tooLong.CellAt(24, 28).foreground, 0);
    EXPECT_EQ(tooLong.CellAt(8, 12).ch, 201);
    EXPECT_EQ(tooLong.CellAt(12, 67).ch, 188);
    // Row 10 is unchanged after the q, so the message stays. Enter then goes back to an empty
    // pair, while Esc leaves for the menu, as the last part of the test checks.
    EXPECT_EQ(seen.screens.at(before + 34).RowText(10), tooLong.RowText(10));

    // Enter: the entry screen again, with the pair dropped.
    const Screen& again = s.screen();
    EXPECT_EQ(again.Mode(), GraphicsMode);
    EXPECT_EQ(again.TextAt(2, 20, 38), "This file will be called:    words.rus");
    EXPECT_EQ(again.CellAt(7, 40).ch, '_');
    EXPECT_EQ(again.TextAt(13, 7, 4), "    ");
    EXPECT_EQ(s.List(), "");
  }
  NewListSession esc;
  esc.presenter.Type(std::string(33, 'a'));
  esc.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(esc.Run(), EntryPoint::FileManagementMenu);
}

// Six keys that must do nothing on an empty line come first, then a blank that is taken, then the
// refused characters. Enter is among the six because an empty line cannot be ended.
TEST(EntryScreen, KeysThatTheLinesIgnore) {
  const Key ignoredOnBoth[] = {CharKey(kEnter), CharKey(kBackspace), CharKey(kTab),
                               ExtendedKey(kScanUp), ExtendedKey(kScanLeft),
                               ExtendedKey(kScanF1)};
  for (const bool russianLine : {false, true}) {
    SCOPED_TRACE(russianLine ? "Russian line" : "English line");
    const int row = russianLine ? 13 : 7;
    NewListSession s;
    ScreensAtWaits seen(s.presenter);
    if (russianLine) TypeName(s.presenter, "x");
    for (const Key& key : ignoredOnBoth) s.presenter.Press(key);
    // A double quote first would open a quoted field ("<" types it in the
    // Russian line), also after blanks; the comma is refused in English.
    s.presenter.Type(russianLine ? " <" : " \",");
    EXPECT_FALSE(s.Run());
    const size_t first = NewListSession::kKeysToEntryScreen + (russianLine ? 2 : 0);
    for (size_t k = first; k < seen.screens.size(); ++k) {
      // The blank is the seventh key, so the cursor is in column 40 up to screen first + 6 and in
      // column 41 from then on. That it stays there shows that the characters after the blank were
      // refused.
      EXPECT_EQ(seen.screens[k].TextAt(row, 40, 4), k > first + 6 ? " _  " : "_   ") << k;
    }
    EXPECT_EQ(s.screen().TextAt(row, 40, 4), " _  ");
    EXPECT_EQ(s.List(), "");
  }
}

// The first character that is not a blank is s, so the later quotes are taken, and the leading
// blank is written too. On the Russian line the < key gives a double quote and the comma key an
// apostrophe, so neither adds a field separator to the file.
TEST(EntryScreen, QuotesLaterInTheLineAndTheRussianCommaAreKept) {
  NewListSession s;
  TypePair(s.presenter, " say \"hi\"", "a<,");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  EXPECT_EQ(s.List(), " say \"hi\",a\"',");
}

// Esc on the Russian line goes back to a fresh English line and not to the menu, so the script
// runs out there and Run returns nothing.
TEST(EntryScreen, EscOnTheRussianLineDropsThePair) {
  NewListSession s;
  ScreensAtWaits seen(s.presenter);
  TypeName(s.presenter, "cat");
  s.presenter.Type("kot");
  s.presenter.Press(CharKey(kEsc));
  EXPECT_FALSE(s.Run());
  const Screen& russian = seen.screens.at(NewListSession::kKeysToEntryScreen + 4);
  EXPECT_EQ(russian.TextAt(13, 7, 33), "Type Russian word or expression: ");
  EXPECT_EQ(russian.TextAt(13, 40, 2), "_ ");
  EXPECT_EQ(russian.TextAt(7, 40, 4), "cat ");
  // The keyboard legend takes the status line's place.
  EXPECT_EQ(russian.RowText(24).find("<Esc> = save"), std::string::npos);
  const Screen& after = s.screen();
  EXPECT_EQ(after.TextAt(7, 40, 4), "_   ");
  EXPECT_EQ(after.TextAt(13, 7, 4), "    ");
  EXPECT_EQ(after.TextAt(24, 20, 5), "<Esc>");
  EXPECT_EQ(s.List(), "");
}

TEST(EntryScreen, BackspaceAfterARussianGlyphRemovesIt) {
  NewListSession s;
  s.AddTemplate();
  LoadGlyphs(s.files, s.trainer.glyphs);
  ScreensAtWaits seen(s.presenter);
  TypeName(s.presenter, "house");
  s.presenter.Type("d");
  s.presenter.Press(CharKey(kBackspace));
  s.presenter.Type("dom");
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey(kEnter));
  s.presenter.Press(CharKey(kEsc));
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  auto glyphsInRow13 = [](const Screen& screen) {
    return std::count_if(screen.GlyphMarks().begin(), screen.GlyphMarks().end(),
                         [](const GlyphMark& m) { return m.Row() == 13; });
  };
  // The five letters of house, Enter and d make seven keys: the d is on the screen at this index
  // and gone at the next, which follows the Backspace.
  const size_t typed = NewListSession::kKeysToEntryScreen + 7;
  EXPECT_EQ(glyphsInRow13(seen.screens.at(typed)), 1);
  EXPECT_EQ(glyphsInRow13(seen.screens.at(typed + 1)), 0);
  EXPECT_EQ(seen.screens.at(typed + 1).TextAt(13, 40, 2), "_ ");
  EXPECT_EQ(s.List(), "house,\x86o\x94,");
}

// If x were taken as an answer, the n after it would be typed into the English line. The cursor in
// column 40 after all ten keys shows that x did nothing and n opened a fresh pair.
TEST(EntryScreen, NAtTheConfirmationDropsThePairAndEscThereWritesNothing) {
  NewListSession s;
  TypeName(s.presenter, "cat");
  TypeName(s.presenter, "kot");
  s.presenter.Press(CharKey('x'));
  s.presenter.Press(CharKey('n'));
  TypeName(s.presenter, "dog");
  TypeName(s.presenter, "pes");
  s.presenter.Press(CharKey(kEsc));
  ScreensAtWaits seen(s.presenter);
  EXPECT_EQ(s.Run(), EntryPoint::FileManagementMenu);
  EXPECT_EQ(seen.screens.at(NewListSession::kKeysToEntryScreen + 10).CellAt(7, 40).ch, '_');
  EXPECT_EQ(s.List(), "");
}

struct BoxCase {
  int englishLength, russianLength;
  std::string row9;  // columns 31 on, as far as the longer box goes
};

// Row 9 is both the bottom of the English box and the top of the Russian one, with the shared part
// left open. For 5 over 8 the right edges are at 31 + 5 + 7 = 43 and 31 + 8 + 7 = 46, so the
// outline turns outward at 43 and down at 46. For 8 over 5 it turns inward, and for equal lengths
// row 9 has only the two sides.
TEST(PairConfirmation, BoxesJoinIntoOneOutline) {
  const std::string h(1, static_cast<char>(205));
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const BoxCase cases[] = {
      {5, 8, "\xBA" + std::string(11, ' ') + "\xC8" + repeat(h, 2) + "\xBB"},
      {8, 5, "\xBA" + std::string(11, ' ') + "\xC9" + repeat(h, 2) + "\xBC"},
      {6, 6, "\xBA" + std::string(12, ' ') + "\xBA"},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.englishLength) + " over " + std::to_string(c.russianLength));
    NewListSession s;
    TypeName(s.presenter, std::string(static_cast<size_t>(c.englishLength), 'e'));
    TypeName(s.presenter, std::string(static_cast<size_t>(c.russianLength), 'a'));
    EXPECT_FALSE(s.Run());
    const Screen& screen = s.screen();
    // The text starts in column 35, three cells inside the left border at 31, and three more cells
    // follow it before the right border.
    const int englishRight = 31 + c.englishLength + 7;
    const int russianRight = 31 + c.russianLength + 7;
    EXPECT_EQ(screen.TextAt(9, 31, static_cast<int>(c.row9.size())), c.row9);
    EXPECT_EQ(screen.CellAt(7, 31).ch, 201);
    EXPECT_EQ(screen.CellAt(7, englishRight).ch, 187);
    EXPECT_EQ(screen.TextAt(7, 32, c.englishLength + 6), repeat(h, c.englishLength + 6));
    EXPECT_EQ(screen.CellAt(8, 31).ch, 186);
    EXPECT_EQ(screen.CellAt(8, englishRight).ch, 186);
    EXPECT_EQ(screen.TextAt(8, 35, c.englishLength), std::string(static_cast<size_t>(c.englishLength), 'e'));
    EXPECT_EQ(screen.CellAt(10, 31).ch, 186);
    EXPECT_EQ(screen.CellAt(10, russianRight).ch, 186);
    EXPECT_EQ(screen.TextAt(10, 35, c.russianLength), std::string(static_cast<size_t>(c.russianLength), 'a'));
    EXPECT_EQ(screen.CellAt(11, 31).ch, 200);
    EXPECT_EQ(screen.CellAt(11, russianRight).ch, 188);
    EXPECT_EQ(screen.CellAt(7, 31).foreground, 11);
    EXPECT_EQ(screen.CellAt(8, 35).foreground, 15);
    EXPECT_EQ(screen.TextAt(14, 31, 18), "\xB3 O.K. to save? \xB3 ");
    EXPECT_EQ(screen.TextAt(13, 31, 17), "\xDA" + std::string(15, '\xC4') + "\xBF");
    EXPECT_EQ(screen.TextAt(15, 31, 17), "\xC0" + std::string(15, '\xC4') + "\xD9");
    EXPECT_EQ(screen.TextAt(24, 22, 36), "Press <Enter> for yes or <N> for no.");
    EXPECT_EQ(screen.CellAt(24, 22).foreground, 7);
    EXPECT_EQ(screen.FrameMarks(), (std::vector<FrameMark>{{15, 40, 615, 250}}));
  }
}

}  // namespace
}  // namespace zel
