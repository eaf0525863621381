// The memory screens' notices and pages, driven as `zelvora2 --progress`
// and `--review` run them: every notice can be read (those that do not fit
// on the screen on pages of their own, with N), the note of unrecorded
// answers goes only once it was shown, a long name is cut where it can
// still be told, a machine sharing this device's identity is said and the
// identity made anew, and every list of the progress screen can be seen.
#include <gtest/gtest.h>

#include "tests/memory/memory_fakes.h"
#include "tests/testing/testing_session.h"
#include "trainer/memory/card_outlook.h"
#include "trainer/review/memory_programs.h"
#include "trainer/review/notice_board.h"
#include "trainer/review/review_screens.h"

namespace zel {
namespace {

using test::Entries;
using test::FixedClock;
using test::ListBytes;
using test::MemoryStorage;
using test::Row;
using test::TestingSession;

const UtcSeconds kNow = *ParseRecordTime("2026-12-10T09:00:00Z");

std::string Line(UtcSeconds t, const std::string& english) {
  return FormatRecordLine({t, "four", english, "x", Direction::RussianToEnglish,
                           QuestionKind::TypedAnswer, AnswerStyle::Lenient, true});
}

// The rows first to last of the screen, each without its trailing blanks.
std::vector<std::string> Rows(const Screen& screen, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) {
    std::string text = Row(screen, row);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

class NoticeScreens : public ::testing::Test {
 protected:
  NoticeScreens() { s.dir.Write("four.rus", ListBytes(Entries(4))); }
  // Runs `zelvora2 --progress` (or --review) with the keys typed.
  void Run(const char* option, const std::vector<Key>& keys) {
    for (const Key& key : keys) s.presenter.Press(key);
    ProgramArguments args;
    args.Add(option, "");
    // No new cards: a review with nothing due ends on its screen at once.
    if (std::string_view(option) == "review") args.Add("new", "0");
    s.Run([&] { RunTrainerWithMemory(s.trainer, memory, args); });
  }
  TestingSession s;
  MemoryStorage storage;
  FixedClock clock{kNow};
  HistoryRecorder recorder{storage, clock};
  MemoryContext memory{storage, clock, &recorder};
};

TEST(NoticeBoard, NoticesBreakBetweenWordsAndOnlyAWordLongerThanARowIsCut) {
  const std::string copy = "history/0123456789abcdef.sync-conflict-20261201-100200-ABCDEFG.his";
  EXPECT_EQ(WrapNotice("3 damaged lines of " + copy + " were skipped.", 71),
            (std::vector<std::string>{"3 damaged lines of", copy + " were", "skipped."}));
  // A name longer than a row keeps its beginning and its end.
  const std::string list = "colours" + std::string(100, 'x') + ".sync-conflict-20261224-ABCDEFG";
  const std::vector<std::string> lines =
      WrapNotice("The list " + list + " could not be read and is left out.", 71);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "The list");
  EXPECT_EQ(lines[1], list.substr(0, 35) + "~" + list.substr(list.size() - 35));
  EXPECT_EQ(lines[2], "could not be read and is left out.");
}

// A leech's notice keeps its advice only where the notice still takes one
// row of the board: at the board's last column and one past it.
TEST(NoticeBoard, ALeechNoticeTakesOneRowWithItsAdviceOrWithout) {
  const struct {
    const char* english;
    const char* row;
  } cases[] = {
      {"to reed", "     Leech (forgotten 8 times): to reed, in verbs. Rewrite it or add a hint."},
      {"to reads", "     Leech (forgotten 8 times): to reads, in verbs."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.english);
    Screen screen;
    screen.SetScreenMode(GraphicsMode);
    NoticeBoard board({LeechNotice({{c.english, "a1"}, "verbs", 8}, kMemoryNoticeWidth)});
    board.Draw(screen, 21, 22);
    EXPECT_EQ(Rows(screen, 21, 22), (std::vector<std::string>{c.row, ""}));
  }
}

TEST_F(NoticeScreens, EveryNoticeCanBeReadAndTheOneTimeNoteGoesOnlyOnceShown) {
  // This device keeps no identity (the notice of two rows comes first), its
  // answers were not recorded for a while, and 24 devices' files hold a
  // damaged line each: 26 notices, more than one page.
  storage.identity = {IdentityStatus::State::Unkept, "there is no home folder to keep it in"};
  storage.note = kNow - 3600;
  for (int d = 0; d < 24; ++d) {
    char name[40];
    std::snprintf(name, sizeof name, "history/%016x.his", 0x100 + d);
    storage.others[name] = Line(kNow - 600, "word1") + "damaged\n";
  }
  Run("progress", {});
  const Screen& screen = s.screen();
  EXPECT_EQ(Rows(screen, 21, 22),
            (std::vector<std::string>{"", "     26 notices: press <N> to read them."}));
  // Left without reading them (here: the program ended), the note stays.
  EXPECT_TRUE(storage.note);

  Run("progress", {CharKey('n')});
  EXPECT_EQ(screen.TextAt(3, 37, 7), "Notices");
  EXPECT_EQ(Rows(screen, 5, 7),
            (std::vector<std::string>{
                "     This device's identity cannot be kept (there is no home folder to keep",
                "     it in): it records as history/00000000000000aa.his, which another",
                "     machine may share."}));
  EXPECT_EQ(Row(screen, 8), "     Answers since 2026-12-10 08:00 UTC were not recorded.");
  EXPECT_EQ(Row(screen, 9), "     1 damaged line of history/0000000000000100.his was skipped.");
  EXPECT_EQ(
      Rows(screen, 24, 24),
      (std::vector<std::string>{"                  Page 1 of 2: <PgDn> next page, <Enter> back."}));
  const Screen first = screen;

  // The second page, back to the first, back to the progress screen (its
  // hint says so again), and out with Enter: the note has been shown.
  Run("progress", {CharKey('N'), ExtendedKey(kScanPageDown)});
  EXPECT_EQ(Row(screen, 5), "     1 damaged line of history/000000000000010e.his was skipped.");
  EXPECT_EQ(Row(screen, 14), "     1 damaged line of history/0000000000000117.his was skipped.");
  EXPECT_EQ(Rows(screen, 15, 15), std::vector<std::string>{""});
  Run("progress", {CharKey('N'), ExtendedKey(kScanPageDown), ExtendedKey(kScanPageUp)});
  EXPECT_EQ(Rows(screen, 1, 25), Rows(first, 1, 25));
  Run("progress", {CharKey('N'), CharKey(kEnter)});
  EXPECT_EQ(screen.TextAt(3, 34, 13), "Your progress");
  EXPECT_EQ(Row(screen, 22), "     26 notices: press <N> to read them.");
  EXPECT_TRUE(storage.note);
  Run("progress", {CharKey('N'), ExtendedKey(kScanPageDown), CharKey(kEsc), CharKey(kEnter)});
  EXPECT_FALSE(storage.note);
}

TEST_F(NoticeScreens, NoticesThatFitAreOnTheScreenAndTheNoteShownThereGoes) {
  storage.note = kNow - 3600;
  storage.others["history/0000000000000100.his"] = Line(kNow - 600, "word1") + "damaged\n";
  storage.others["history/0000000000000101.his"] = Line(kNow - 600, "word1") + "damaged\n";
  Run("progress", {CharKey(kEnter)});
  // Two rows, three notices: the first whole, and how to read the others.
  EXPECT_EQ(Rows(s.screen(), 21, 22),
            (std::vector<std::string>{"     Answers since 2026-12-10 08:00 UTC were not recorded.",
                                      "     2 more notices: press <N> to read them."}));
  EXPECT_FALSE(storage.note);
  // N does nothing where every notice is on the screen.
  storage.others.erase("history/0000000000000101.his");
  Run("progress", {CharKey('n')});
  EXPECT_EQ(Rows(s.screen(), 21, 22),
            (std::vector<std::string>{
                "     1 damaged line of history/0000000000000100.his was skipped.", ""}));
  EXPECT_EQ(s.screen().TextAt(3, 34, 13), "Your progress");
}

TEST_F(NoticeScreens, AnotherMachineWritingAsThisOneIsSaidAndTheIdentityMadeAnew) {
  storage.exists = true;
  storage.bytes = std::string(kHistoryHeader) + Line(kNow - 7200, "word1");
  storage.others["history/00000000000000aa.sync-conflict-20261210-080000-ABCDEFG.his"] =
      std::string(kHistoryHeader) + Line(kNow - 7200, "word1") + Line(kNow - 3600, "word2");
  Run("review", {CharKey('n')});
  ASSERT_EQ(storage.renewals, std::vector<std::string>{"history/00000000000000a1.his"});
  EXPECT_EQ(Rows(s.screen(), 5, 8),
            (std::vector<std::string>{
                "     Two machines share this device's identity:",
                "     history/00000000000000aa.sync-conflict-20261210-080000-ABCDEFG.his",
                "     holds answers of the other. This one records as",
                "     history/00000000000000a1.his from now on."}));
  // Once made anew, the copy is another device's: nothing more to say.
  Run("review", {});
  EXPECT_EQ(s.screen().TextAt(3, 35, 14), "Nothing is due");
  EXPECT_EQ(Rows(s.screen(), 21, 22), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(storage.renewals.size(), 1u);
  // Both answers count, once each; the next answer goes to the new file.
  EXPECT_EQ(LoadMemoryBook(storage).records, 2);
  recorder.Record({0, "four", "word3", "x", Direction::RussianToEnglish, QuestionKind::TypedAnswer,
                   AnswerStyle::Lenient, true});
  EXPECT_NE(storage.bytes.find("word3"), std::string::npos);
  EXPECT_EQ(storage.ownName, "history/00000000000000a1.his");
}

TEST_F(NoticeScreens, ProgressPagesThroughEveryList) {
  for (int n = 1; n <= 6; ++n) {
    s.dir.Write("list" + std::to_string(n) + ".rus", ListBytes(Entries(n)));
  }
  Run("progress", {});
  const Screen& screen = s.screen();
  EXPECT_EQ(screen.TextAt(6, 6, 5), "four ");
  EXPECT_EQ(screen.TextAt(10, 6, 5), "list4");
  EXPECT_EQ(Row(screen, 11), "     Lists 1 to 5 of 7: <PgDn> shows the next.");
  Run("progress", {ExtendedKey(kScanPageDown), ExtendedKey(kScanPageDown)});
  EXPECT_EQ(screen.TextAt(6, 6, 5), "list5");
  EXPECT_EQ(screen.TextAt(7, 6, 5), "list6");
  EXPECT_EQ(screen.TextAt(8, 6, 5), "     ");
  EXPECT_EQ(screen.TextAt(7, 56, 21), "  12         0      0");
  EXPECT_EQ(Row(screen, 11), "     Lists 6 to 7 of 7: <PgUp> the previous.");
  Run("progress", {ExtendedKey(kScanPageDown), ExtendedKey(kScanPageUp)});
  EXPECT_EQ(screen.TextAt(6, 6, 5), "four ");
  EXPECT_EQ(Row(screen, 11), "     Lists 1 to 5 of 7: <PgDn> shows the next.");
}

}  // namespace
}  // namespace zel
